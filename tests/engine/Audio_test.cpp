/*
 * Checks the sounds synthesized in code, the clips that find them by name, and the path of a play
 * from an AudioSource through the World's AudioOutput to a device. Mostly that device is the
 * silent one, which records plays and stopped voices for the tests to read. A play hands the
 * device a clip and a volume and returns a voice, which the source needs later to stop its own
 * clip. Replacing the device also discards its records and voices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

struct AudioTest : ::testing::Test {
  World world;
  // Usable only while the silent device is installed, since silent() is null otherwise. It is
  // looked up on each call because Install replaces the device, and a kept reference would dangle.
  SilentAudioDevice& device() { return *world.Get<AudioOutput>().silent(); }
  AudioSource* MakeSource() { return world.CreateObject("Speaker")->AddComponent<AudioSource>(); }
};

TEST(ClipSynthTest, BuiltInSoundsAreShortCleanAndRepeatable) {
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
  } cases[] = {{"pop", 0.08f, 0.3f},      {"click", 0.01f, 0.1f},      {"tap", 0.1f, 0.3f},
               {"chime_up", 0.2f, 0.5f}, {"chime_down", 0.2f, 0.5f}, {"throw", 0.05f, 0.2f},
               {"tick", 0.02f, 0.1f},    {"buy", 0.15f, 0.4f},       {"deny", 0.1f, 0.3f},
               {"win", 0.5f, 1.2f},      {"fail", 0.5f, 1.2f}};
  for (const Case& c : cases) {
    std::vector<int16_t> s = SynthesizeClip(c.name);
    float seconds = float(s.size()) / kSynthSampleRate;
    EXPECT_GE(seconds, c.minSeconds) << c.name;
    EXPECT_LE(seconds, c.maxSeconds) << c.name;
    int peak = 0;
    // Widened to int before abs, as 32768, the size of the lowest sample, does not fit in 16 bits.
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 32767 / 5) << c.name << " is audible";
    EXPECT_LT(peak, 32767) << c.name << " does not clip";
    // Starting and ending near zero: no crack at either edge.
    EXPECT_LT(std::abs(int(s.front())), 1000) << c.name;
    EXPECT_LT(std::abs(int(s.back())), 1000) << c.name;
    // Making a clip twice must give identical samples, so any noise in it has to come from a fixed
    // sequence.
    EXPECT_EQ(s, SynthesizeClip(c.name));
  }
  // Compares each pair of names once; starting at a + 1 keeps a clip from being compared with
  // itself.
  for (size_t a = 0; a < std::size(cases); ++a)
    for (size_t b = a + 1; b < std::size(cases); ++b)
      EXPECT_NE(SynthesizeClip(cases[a].name), SynthesizeClip(cases[b].name)) << cases[a].name << " " << cases[b].name;
  // An unknown name is answered with no samples.
  EXPECT_TRUE(SynthesizeClip("boom").empty());
  EXPECT_TRUE(SynthesizeClip("").empty());
}

TEST(ClipSynthTest, TheMusicIsQuietAndLoopsWithoutASeam) {
  const std::vector<int16_t> m = SynthesizeClip("music");
  // The music is divided by the rate reported for its own name, not by kSynthSampleRate as the
  // short sounds are.
  EXPECT_NEAR(float(m.size()) / SynthesizedSampleRate("music"), 8.0f, 0.01f);
  EXPECT_NEAR(AudioClip::Named("music").length(), 8.0f, 0.01f) << "the clip knows its own rate";
  int peak = 0, widestStep = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    peak = std::max(peak, std::abs(int(m[i])));
    // The widest jump between neighbouring samples is the yardstick for the seam: a loop point
    // that jumps no further than the music itself does will not stand out.
    if (i > 0) widestStep = std::max(widestStep, std::abs(int(m[i]) - int(m[i - 1])));
  }
  EXPECT_GT(peak, 32767 / 10) << "audible";
  EXPECT_LT(peak, 32767 * 6 / 10) << "it stays under the game's sounds";
  // Wrapping from the last sample to the first is no bigger a step than any inside the clip.
  EXPECT_LE(std::abs(int(m.front()) - int(m.back())), widestStep);
  EXPECT_GT(std::abs(int(m.front())), 0) << "notes ringing past the end sound at the start";
  EXPECT_EQ(m, SynthesizeClip("music"));
}

TEST(AudioClipTest, NamedClipsShareTheirSamples) {
  AudioClip a = AudioClip::Named("pop");
  AudioClip b = AudioClip::Named("pop");
  ASSERT_TRUE(a.hasSamples());
  // Compares the pointers, not the samples: both clips must refer to the same data.
  EXPECT_EQ(a.pcm, b.pcm) << "made once";
  EXPECT_EQ(a.pcm->sampleRate, 44100);
  EXPECT_NEAR(a.length(), float(a.pcm->samples.size()) / 44100, 1e-6);

  AudioClip unknown = AudioClip::Named("nope");
  EXPECT_FALSE(unknown.hasSamples());
  EXPECT_FALSE(unknown.LoadSamples());
  EXPECT_EQ(unknown.length(), 0);
}

TEST_F(AudioTest, OneShotsOverlapAndNeverCutEachOther) {
  AudioSource* src = MakeSource();
  src->volume = 0.5f;
  src->PlayOneShot(AudioClip::Named("pop"));
  src->PlayOneShot(AudioClip::Named("click"), 0.5f);
  src->PlayOneShot(AudioClip::Named("pop"), 4);
  ASSERT_EQ(device().playCount(), 3);
  EXPECT_EQ(device().plays()[0].clip, "pop");
  EXPECT_EQ(device().plays()[0].volume, 0.5f);
  EXPECT_EQ(device().plays()[1].clip, "click");
  // The source's volume times the shot's own: 0.5 * 0.5 = 0.25. The third shot would be 0.5 * 4 =
  // 2 and is held to 1.
  EXPECT_EQ(device().plays()[1].volume, 0.25f);
  EXPECT_EQ(device().plays()[2].volume, 1.0f) << "clamped to full volume";
  EXPECT_TRUE(device().stopped().empty());
}

TEST_F(AudioTest, TheSilentDeviceCountsEveryPlayButKeepsOnlyTheFirstRecords) {
  AudioSource* src = MakeSource();
  AudioClip pop = AudioClip::Named("pop");
  // Goes 100 past the limit, so the count and the number of kept records must differ.
  const int plays = int(SilentAudioDevice::kMaxRecords) + 100;
  for (int i = 0; i < plays; ++i) src->PlayOneShot(pop);
  EXPECT_EQ(device().playCount(), plays);
  EXPECT_EQ(device().plays().size(), SilentAudioDevice::kMaxRecords) << "memory stays bounded";
}

TEST_F(AudioTest, PlayRestartsTheSourcesOwnClipButNotItsOneShots) {
  AudioSource* src = MakeSource();
  src->clip.name = "pop";
  src->PlayOneShot(AudioClip::Named("click"));
  src->Play();
  src->Play();
  ASSERT_EQ(device().playCount(), 3);
  ASSERT_EQ(device().stopped().size(), 1u);
  // Voices are numbered from 1 in the order of the plays: the click is 1, the first Play 2 and the
  // second 3. Restarting stops 2 and leaves the click sounding.
  EXPECT_EQ(device().stopped()[0], 2u) << "only the first Play's voice";
  src->Stop();
  // One more stop, for the voice of the second Play.
  EXPECT_EQ(device().stopped().size(), 2u);
}

TEST_F(AudioTest, ALoopingSourcePlaysUntilStoppedAndAReplacedDeviceTakesItsVoiceAlong) {
  AudioSource* src = MakeSource();
  src->clip.name = "music";
  src->loop = true;
  src->Play();
  ASSERT_EQ(device().plays().size(), 1u);
  EXPECT_TRUE(device().plays()[0].looping);
  EXPECT_FALSE(src->clip.hasSamples()) << "no long clip made for a silent device";
  EXPECT_TRUE(src->isLooping());
  src->Stop();
  EXPECT_FALSE(src->isLooping());
  ASSERT_EQ(device().stopped().size(), 1u);

  src->Play();
  world.Get<AudioOutput>().Install(nullptr);  // a new device: the old voice went with the old one
  // Nobody called Stop: the source has to notice that its voice belonged to a device that is gone.
  EXPECT_FALSE(src->isLooping());
  src->Stop();
  EXPECT_TRUE(device().stopped().empty()) << "the new device is not asked to stop a voice it never had";
  src->loop = false;
  src->Play();
  EXPECT_FALSE(src->isLooping());
  // The new device began with empty records, so index 0 is the play just made.
  EXPECT_FALSE(device().plays()[0].looping);
}

TEST_F(AudioTest, InactiveDisabledOrEmptySourcesPlayNothing) {
  AudioSource* src = MakeSource();
  src->Play();  // no clip set
  src->SetEnabled(false);
  src->PlayOneShot(AudioClip::Named("pop"));
  // Enabled again, so that in the next try the inactive object alone is what keeps the source
  // quiet.
  src->SetEnabled(true);
  src->gameObject().SetActive(false);
  src->PlayOneShot(AudioClip::Named("pop"));
  EXPECT_EQ(device().playCount(), 0);
}

TEST_F(AudioTest, TheInstalledDeviceGetsThePlaysAndNullRestoresSilence) {
  // Writes through pointers to the test's own variables, because AudioOutput takes ownership of
  // the device and the counts are still read after it has been replaced.
  struct Counting : AudioDevice {
    int* plays;
    size_t* samples;
    AudioVoice Play(const AudioClip& c, float) override {
      ++*plays;
      *samples = c.hasSamples() ? c.pcm->samples.size() : 0;
      return 1;
    }
  };
  int plays = 0;
  size_t samples = 0;
  auto dev = std::make_unique<Counting>();
  dev->plays = &plays;
  dev->samples = &samples;
  world.Get<AudioOutput>().Install(std::move(dev));
  EXPECT_EQ(world.Get<AudioOutput>().silent(), nullptr);
  AudioSource* src = MakeSource();
  AudioClip byName;
  byName.name = "click";  // as content gives it: a name, no samples yet
  src->PlayOneShot(byName);
  EXPECT_EQ(plays, 1);
  // The clip was passed with a name only, so its samples must have been made on the way to the
  // device.
  EXPECT_EQ(samples, SynthesizeClip("click").size()) << "the real device gets the samples";

  world.Get<AudioOutput>().Install(nullptr);
  ASSERT_NE(world.Get<AudioOutput>().silent(), nullptr);
  src->PlayOneShot(byName);
  // Still 1: the replaced device gets no more plays, and the new silent one records this one.
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(device().playCount(), 1);
}

TEST_F(AudioTest, ContentPlacesASourceWithItsClip) {
  ClearLog();
  SetLogEcho(false);
  int made = LoadSceneText(world, R"({"name": "Speaker", "components": [
      {"type": "AudioSource", "clip": {"name": "pop"}, "volume": 0.8, "playOnAwake": true}]})",
                            "speaker.json");
  SetLogEcho(true);
  ASSERT_EQ(made, 1);
  // Content that loads properly logs nothing, so each line in the log is reported as a failure of
  // its own.
  for (const std::string& line : LogLines()) ADD_FAILURE() << line;
  auto* src = world.Find("Speaker")->GetComponent<AudioSource>();
  ASSERT_NE(src, nullptr);
  EXPECT_EQ(src->clip.name, "pop");
  // The world was never stepped: the source has already played by the time the load returns.
  ASSERT_EQ(device().playCount(), 1) << "playOnAwake";
  EXPECT_NEAR(device().plays()[0].volume, 0.8f, 1e-6);
}

}  // namespace
