#pragma once

#include "editor/EditorFrame.h"
#include "renderer/GLUi.h"

/** The gate display and the reduction meter. */
namespace GateDisplay
{
    /** Every fixed text the gate display and the meter draw, for the glyph atlas. */
    juce::StringArray texts();

    /** The meter's label: "衰减量 -6.3 dB" or "Reduction -6.3 dB". */
    juce::String reductionText (float reductionDb, Language language);

    /** Height of the reduction meter's bar for a (0 or negative) attenuation; 0 means no bar is drawn. */
    float reductionBarHeight (float reductionDb);

    /** The display's panel, grid and level labels. */
    void paintBackdrop (GLUi& g);

    /** The transfer curve, threshold marker, level dot and histories, and the glare over them. */
    void paint (GLUi& g, const EditorFrame& frame);

    void paintReductionMeter (GLUi& g, const EditorFrame& frame);
}
