// Hands whatever bytes libFuzzer makes to the processor as a saved project's state, plays a
// block and saves again, as a host does after opening a project. Besides the sanitizers'
// reports, any of these is a fault (abort, so that libFuzzer keeps the input):
//  - a parameter that is not finite or lies outside its range;
//  - a changed parameter after a blob that is not a "PARAMETERS" document in JUCE's state
//    wrapper, which the processor has to refuse whole;
//  - a changed parameter that the blob gives no finite value;
//  - a non-finite output sample, or a saved state that is not a well-formed blob of the values.
// Leaving a parameter as it was is always allowed: the processor may refuse any blob.
#include "JuceFuzzerEntry.h"
#include "processor/QuellorAudioProcessor.h"
#include "processor/SavedNumber.h"

#include <algorithm>
#include <cstdio>

namespace
{
    // A block of two of the denoiser's hops at this rate: enough for restored values to reach
    // every stage of the output, and short, since the transforms take most of each execution.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;
    constexpr int numChannels = 2;
    constexpr float startingPoint = 0.3f;   // normalised; no default lies there

    // JUCE writes a float's value as decimal text; reading it back may differ in the last digits.
    constexpr double savedValueTolerance = 1.0e-5;

    [[noreturn]] void fault (const juce::String& what)
    {
        std::fprintf (stderr, "state fuzzer: %s\n", what.toRawUTF8());
        std::abort();
    }

    /** A parameter with the value the audio thread reads, looked up once: finding them by ID
        for every input took a tenth of each execution. */
    struct Watched
    {
        juce::RangedAudioParameter* parameter;
        const std::atomic<float>* plain;
    };

    std::vector<Watched> watchedParameters (QuellorAudioProcessor& processor)
    {
        std::vector<Watched> result;

        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                result.push_back ({ ranged, processor.parameters.getRawParameterValue (ranged->getParameterID()) });

        return result;
    }

    /** The plain value the audio thread reads, after checking that the host's normalised view of
        the parameter and the plain value are both finite and within range. */
    float checkedPlainValue (const Watched& watched)
    {
        const auto& parameter = *watched.parameter;
        const auto& range = parameter.getNormalisableRange();
        const auto normalised = parameter.getValue();
        const auto plain = watched.plain->load();

        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            fault (parameter.getParameterID() + " reads " + juce::String (normalised) + " normalised");

        if (! std::isfinite (plain) || plain < range.start || plain > range.end)
            fault (parameter.getParameterID() + " reads " + juce::String (plain));

        return plain;
    }

    /** True if, by the blob's own content, the parameter may now hold newValue: some child of the
        document naming it gives a finite value (or none, which means the default) that comes to
        newValue once clamped to the range and snapped to the parameter's steps. */
    bool blobGives (const juce::ValueTree& document, const juce::RangedAudioParameter& parameter, float newValue)
    {
        const auto& range = parameter.getNormalisableRange();
        const auto defaultValue = range.convertFrom0to1 (parameter.getDefaultValue());
        const auto tolerance = static_cast<double> (range.interval) + 1.0e-5 * static_cast<double> (range.end - range.start);

        for (const auto& child : document)
        {
            if (child.getProperty ("id").toString() != parameter.getParameterID())
                continue;

            const auto given = readSavedNumber (child.getProperty ("value", defaultValue));

            if (std::isfinite (given)
                && std::abs (juce::jlimit (static_cast<double> (range.start), static_cast<double> (range.end), given)
                             - static_cast<double> (newValue))
                       <= tolerance)
                return true;
        }

        return false;
    }

    void checkRestore (const std::vector<Watched>& parameters, const uint8_t* data, int size,
                       const std::vector<float>& before)
    {
        std::unique_ptr<juce::XmlElement> xml;
        juce::ValueTree document;

        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const auto& parameter = *parameters[i].parameter;
            const auto after = checkedPlainValue (parameters[i]);

            if (juce::exactlyEqual (after, before[i]))
                continue;

            // Parsed only now: the processor has just read the same bytes without harm.
            if (xml == nullptr)
            {
                xml = juce::AudioProcessor::getXmlFromBinary (data, size);

                if (xml == nullptr || ! xml->hasTagName ("PARAMETERS"))
                    fault ("a blob that is no state changed " + parameter.getParameterID());

                document = juce::ValueTree::fromXml (*xml);
            }

            if (! blobGives (document, parameter, after))
                fault (parameter.getParameterID() + " went from " + juce::String (before[i]) + " to "
                       + juce::String (after) + ", which the blob does not give it");
        }
    }

    void checkOutputIsFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    fault ("output sample " + juce::String (i) + " of channel " + juce::String (c) + " is not finite");
    }

    void checkSavedState (QuellorAudioProcessor& processor, const std::vector<Watched>& parameters)
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);

        const auto size = saved.getSize();
        const auto* bytes = static_cast<const uint8_t*> (saved.getData());

        if (size < 9 || juce::ByteOrder::littleEndianInt (bytes + 4) != size - 9 || bytes[size - 1] != 0)
            fault ("the saved blob's length field or final zero is wrong");

        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (size));

        if (xml == nullptr)
            fault ("the saved blob does not parse");

        std::vector<const juce::XmlElement*> elements;
        for (const auto* element : xml->getChildIterator())
            elements.push_back (element);

        // A restored blob's own elements are saved back as they came (JUCE keeps the tree it was
        // given), so the parameter's value has to be in one of the elements that name it. The
        // save lists them in the parameters' order, so the element at a parameter's own index is
        // looked at first.
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            const auto& id = parameters[i].parameter->getParameterID();
            const auto plain = static_cast<double> (parameters[i].plain->load());

            const auto holdsValue = [&] (const juce::XmlElement* element) {
                return element->getStringAttribute ("id") == id
                    && element->hasAttribute ("value")
                    && std::abs (readSavedNumber (element->getStringAttribute ("value")) - plain)
                           <= savedValueTolerance * std::max (1.0, std::abs (plain));
            };

            if (! ((i < elements.size() && holdsValue (elements[i]))
                   || std::any_of (elements.begin(), elements.end(), holdsValue)))
                fault ("the saved state does not hold " + id + " = " + juce::String (plain));
        }
    }

    /** Quiet noise, the same for every input, so that a fault found reproduces from its input alone. */
    juce::AudioBuffer<float> makeInput()
    {
        constexpr float level = 0.01f;
        juce::Random random (1);
        juce::AudioBuffer<float> input (numChannels, blockSize);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (c, i, level * (2.0f * random.nextFloat() - 1.0f));

        return input;
    }
}

namespace
{
    /** One processor for the whole run: making and preparing a new one for every input took
        most of each execution. Every input starts it from the same point (the same restored
        baseline values, freshly prepared), so a fault reproduces from its input alone. */
    struct Subject
    {
        Subject()
        {
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);

            // Off the defaults, so that a restore that falls back to them where it should keep
            // a value shows.
            for (const auto& watched : parameters)
                watched.parameter->setValueNotifyingHost (startingPoint);

            baseline = processor.parameters.copyState();
        }

        /** Back to the baseline values (the tree itself, without a trip through the blob's
            text), with every stage's state cleared; returns the values. */
        std::vector<float> reset()
        {
            processor.parameters.replaceState (baseline.createCopy());
            processor.prepareToPlay (sampleRate, blockSize);

            std::vector<float> values;
            for (const auto& watched : parameters)
                values.push_back (checkedPlainValue (watched));

            return values;
        }

        QuellorAudioProcessor processor;
        const std::vector<Watched> parameters = watchedParameters (processor);
        juce::ValueTree baseline;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return -1;

    // Never destroyed, like JUCE itself here (see above); it stays reachable, so no leak is reported.
    static auto* const subject = new Subject();
    auto& processor = subject->processor;
    const auto before = subject->reset();

    processor.setStateInformation (data, static_cast<int> (size));
    checkRestore (subject->parameters, data, static_cast<int> (size), before);

    static const auto input = makeInput();
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    checkOutputIsFinite (buffer);

    checkSavedState (processor, subject->parameters);
    return 0;
}
