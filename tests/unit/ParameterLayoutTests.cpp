#include <gtest/gtest.h>
#include "processor/QuellorAudioProcessor.h"
TEST (Placeholder, Builds) { QuellorAudioProcessor p; EXPECT_EQ (p.getParameters().size(), 22); }
