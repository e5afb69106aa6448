#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/** The mean power of every bin of a transform over a stretch of frames, captured while the
    audio runs, from which a noise's threshold curve is learned.

    Threads: `start`, `stop`, `discard`, `isRunning`, `getSecondsLeft` and `take` belong to the
    message thread (or to whatever single thread controls learning); `beginBlock`, `addFrame`,
    `endBlock` and `interrupt` to the audio thread and the set-up calls that never overlap it.
    Nothing here allocates or locks after construction: the sums are sized for the largest
    frame once, written by the audio side only between `beginBlock` and `endBlock`, and read by
    the controlling side only once `stage` says the capture has ended. Between blocks the
    controlling side may end a capture itself, so a stop takes effect even when no audio flows;
    during a block it leaves word in `stage` for the audio side to end it at the block's end.
*/
class NoiseCapture
{
public:
    /** @param maxNumBins  the most bins a frame of any rate can have */
    explicit NoiseCapture (int maxNumBins);

    /** Every bin's mean power over the frames of one capture, in the scale the power was
        given in, and the frame it was measured with: bin k lies at sampleRate * k / fftSize Hz.
    */
    struct Spectrum
    {
        double sampleRate = 0.0;
        int fftSize = 0;
        std::int64_t frames = 0;
        std::vector<double> meanPower;

        /** How much the level of the frames varied over the capture: the standard deviation
            of the frames' levels in dB in each of a few bands between 100 Hz and 10 kHz, the
            largest of them. Steady noise varies little; speech or music starting or stopping
            in the capture varies far more. */
        double levelSpreadDb = 0.0;
    };

    /** A spread above this says the capture held something other than steady noise. */
    static constexpr double steadySpreadDb = 6.0;

    //==============================================================================
    /** Asks the audio side to capture for the given time, from its next block; a time of
        0 or less captures until `stop`. Returns false, and changes nothing, while a capture
        is asked for, runs, or waits to be taken.
    */
    bool start (double seconds) noexcept;

    /** Ends a capture, keeping what it has: at once when no block is being processed, else
        at that block's end. One asked for that has not begun ends with nothing.
    */
    void stop() noexcept;

    /** Ends a capture, asked for, running or waiting to be taken, and throws away what it has:
        nothing of it is ever taken.
    */
    void discard() noexcept;

    /** True from `start` until the capture has ended (it may still wait to be taken) or been
        discarded.
    */
    bool isRunning() const noexcept;

    /** What is left of a timed capture, in seconds; negative for one that runs until stopped. */
    float getSecondsLeft() const noexcept;

    /** Takes the result of an ended capture, if one waits, making room for the next; a capture
        that ended before its first frame gives nothing. Allocates.
    */
    bool take (Spectrum& result);

    //==============================================================================
    /** Called by the audio side before each block: starts a capture that was asked for, ends one
        that was stopped. Returns how many frames of each channel the block may add.
    */
    int beginBlock (double sampleRate, int fftSize, int numBins, int hopSize) noexcept;

    /** Adds one frame's power: `spectrum` holds numBins interleaved (re, im) pairs, whose squared
        magnitude times powerScale is the power.
    */
    void addFrame (const float* spectrum, float powerScale) noexcept;

    /** Called by the audio side after each block that captured, with the frames each channel made. */
    void endBlock (int framesPerChannel) noexcept;

    /** Ends a running capture with what it has: the frame is about to change. */
    void interrupt() noexcept;

private:
    // `inBlock` and the two stages after it belong to the audio side, from `beginBlock` to
    // `endBlock`; the others to the controlling side, except that the audio side may move
    // `requested` and `capturing` into a block and `capturing` to `ended`.
    enum Stage : int
    {
        idle,
        requested,
        capturing,
        inBlock,
        inBlockToEnd,
        inBlockToDiscard,
        ended
    };

    std::atomic<int> stage { idle };
    std::atomic<double> requestedSeconds { 0.0 };
    std::atomic<float> secondsLeft { 0.0f };

    // Written by the audio side while capturing, read by `take` once ended.
    std::vector<double> powerSum;

    // The bands whose frame levels make the spread: equal runs of the bins between 100 Hz
    // and 10 kHz, the first bin of each and one past the last, and their levels' sums.
    static constexpr int numSpreadBands = 3;
    std::array<int, numSpreadBands + 1> bandEdges {};
    std::array<double, numSpreadBands> bandLevelSum {};
    std::array<double, numSpreadBands> bandLevelSquareSum {};

    double capturedRate = 0.0;
    int capturedFftSize = 0;
    int capturedBins = 0;
    int hopSize = 1;
    std::int64_t framesLeft = 0;   // per channel; negative: until stopped
    std::int64_t frames = 0;       // all channels

    void finish (bool keep) noexcept;
};
