#pragma once

/** The arithmetic of the gate display and the reduction meter, apart from the GL calls that draw them. */
namespace GateDisplay
{
    /** The gate's static curve: unity above the threshold, downward expansion by ratio below it. */
    float transferDb (float inputDb, float thresholdDb, float ratio);

    /** Height of the reduction meter's bar for a (0 or negative) attenuation; 0 means no bar is drawn. */
    float reductionBarHeight (float reductionDb);
}
