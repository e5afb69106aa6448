// The editor scaled by the host between 75 % and 200 % with its proportions kept, its size
// saved with the project, and pointer hits and the controls' stand-ins following the scale.

#include "EditorTestSupport.h"

namespace
{
    juce::MemoryBlock stateOf (QuellorAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    std::unique_ptr<juce::XmlElement> documentOf (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    }

    using EditorScaling = EditorTest;
}

TEST_F (EditorScaling, TheHostMayScaleItFrom75To200PercentWithItsProportionsKept)
{
    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (editor->getWidth(), 860);
    EXPECT_EQ (editor->getHeight(), 638);

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 645);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1720);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1276);
    EXPECT_NEAR (constrainer->getFixedAspectRatio(), 860.0 / 638.0, 1.0e-9);

    // What the host asks for is brought within the limits and to the editor's proportions.
    for (const auto& [asked, expectedWidth] : { std::pair { juce::Rectangle<int> (0, 0, 3000, 900), 1720 },
                                                std::pair { juce::Rectangle<int> (0, 0, 300, 200), 645 } })
    {
        auto bounds = asked;
        constrainer->checkBounds (bounds, editor->getBounds(), juce::Desktop::getInstance().getDisplays().getTotalBounds (true), false, false, true, true);
        EXPECT_EQ (bounds.getWidth(), expectedWidth);
        EXPECT_NEAR (static_cast<double> (bounds.getWidth()) / bounds.getHeight(), 860.0 / 638.0, 0.005);
    }
}

TEST_F (EditorScaling, TheSizeIsSavedWithTheProjectAndAStateWithoutOneKeepsItAndEveryValue)
{
    // At the default size the state is what it always was: no size in it.
    EXPECT_FALSE (documentOf (stateOf (processor))->hasAttribute ("editorWidth"));

    setRealValue ("threshold", -23.0f);
    editor->setSize (1290, 957);
    const auto saved = stateOf (processor);
    const auto document = documentOf (saved);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getIntAttribute ("editorWidth"), 1290);
    EXPECT_EQ (document->getIntAttribute ("editorHeight"), 957);

    // Another instance loading the project opens its editor at that size, with every value.
    QuellorAudioProcessor other;
    other.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    {
        QuellorAudioProcessorEditor reopened (other, settingsFile());
        EXPECT_EQ (reopened.getWidth(), 1290);
        EXPECT_EQ (reopened.getHeight(), 957);
    }
    auto* restored = other.parameters.getParameter ("threshold");
    EXPECT_FLOAT_EQ (restored->convertFrom0to1 (restored->getValue()), -23.0f);

    // A state saved before sizes were saved changes values but not the size.
    juce::XmlElement older ("PARAMETERS");
    auto* param = older.createNewChildElement ("PARAM");
    param->setAttribute ("id", "threshold");
    param->setAttribute ("value", -31.0);
    juce::MemoryBlock olderBlock;
    juce::AudioProcessor::copyXmlToBinary (older, olderBlock);
    processor.setStateInformation (olderBlock.getData(), static_cast<int> (olderBlock.getSize()));
    editor->timerCallback();
    EXPECT_EQ (editor->getWidth(), 1290);
    EXPECT_FLOAT_EQ (realValue ("threshold"), -31.0f);

    // A project restored while the editor is open brings its size, kept within the limits.
    auto larger = documentOf (saved);
    larger->setAttribute ("editorWidth", 5000);
    juce::MemoryBlock largerBlock;
    juce::AudioProcessor::copyXmlToBinary (*larger, largerBlock);
    processor.setStateInformation (largerBlock.getData(), static_cast<int> (largerBlock.getSize()));
    editor->timerCallback();
    EXPECT_EQ (editor->getWidth(), 1720);
    EXPECT_EQ (editor->getHeight(), 1276);
}

TEST_F (EditorScaling, AtOneAndAHalfTimesThePointerAndTheStandInsFollowTheScale)
{
    editor->setSize (1290, 957);
    const auto scaled = [] (juce::Point<float> canvas) { return canvas * 1.5f; };

    move (scaled (EditorLayout::knobCentres[1]));
    EXPECT_EQ (editor->getShownFrame().hoverKnob, 1);

    const auto node = editor->nodePosition (15);
    move (scaled (node + juce::Point<float> (10.0f, 0.0f)));
    EXPECT_EQ (editor->getShownFrame().hoverNode, 15);

    const auto switchBounds = editor->getControlTarget (EditorControls::denoiseSwitch).getBounds();
    EXPECT_EQ (switchBounds, (EditorLayout::denoiseSwitch * 1.5f).getSmallestIntegerContainer());
}
