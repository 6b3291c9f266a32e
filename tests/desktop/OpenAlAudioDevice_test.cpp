#include "app/shell/OpenAlAudioDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioClip.h"

namespace shell {
namespace {

// OpenAL Soft's null backend mixes into nothing, so this runs on machines without sound.
class OpenAlAudioDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);
    device.Open();
    ASSERT_FALSE(device.silent()) << "OpenAL's null device did not open";
  }
  OpenAlAudioDevice device;
};

TEST_F(OpenAlAudioDeviceTest, PlaysTheBuiltInClipsOnFreshVoices) {
  eng::AudioClip pop = eng::AudioClip::Named("pop"), click = eng::AudioClip::Named("click");
  eng::AudioVoice a = device.Play(pop, 0.8f);
  eng::AudioVoice b = device.Play(click, 2.0f);  // loudness beyond 1 is clamped, not refused
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  device.Stop(a);
  device.Stop(a);       // again: ignored
  device.Stop(12345);   // never started: ignored
  EXPECT_NE(device.Play(pop, 1), 0u);
}

TEST_F(OpenAlAudioDeviceTest, MoreSoundsThanVoicesCutTheOldestAndUnknownClipsPlayNothing) {
  eng::AudioClip pop = eng::AudioClip::Named("pop");
  for (int i = 0; i < 20; ++i) EXPECT_NE(device.Play(pop, 1), 0u) << "play " << i;
  eng::AudioClip none;
  none.name = "no-such-sound";
  EXPECT_EQ(device.Play(none, 1), 0u);
}

TEST(OpenAlAudioDevice, StaysSilentWithoutADevice) {
  OpenAlAudioDevice closed;  // never opened
  EXPECT_TRUE(closed.silent());
  EXPECT_EQ(closed.Play(eng::AudioClip::Named("pop"), 1), 0u);
}

}  // namespace
}  // namespace shell
