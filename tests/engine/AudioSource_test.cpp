/*
 * Follows an audio source from its own playing state to the calls that reach the backend. A
 * recording backend replaces the real one, and game frames move time forward so that a clip of
 * known length can end. The tests compare both views, because some changes, such as a clip running
 * out, are not sent to the backend.
 */
#include "engine/AudioSource.hpp"

#include <gtest/gtest.h>

#include "engine/Audio.hpp"
#include "engine/Game.hpp"
#include "engine/RecordingAudioBackend.hpp"

namespace tessera {
namespace {

using Kind = RecordingAudioBackend::Kind;

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ownership moves to the game's Audio and the fixture keeps a plain pointer for reading
    // events. The cast is valid because the backend was created with that type in the same
    // expression.
    backend = static_cast<RecordingAudioBackend*>(
        &Audio::of(game).setBackend(std::make_unique<RecordingAudioBackend>()));
    source = &game.scene().CreateObject("music").AddComponent<AudioSource>();
  }
  Game game;
  RecordingAudioBackend* backend = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysStopsAndEndsAfterAKnownLength) {
  source->Play();  // no clip: nothing
  EXPECT_FALSE(source->isPlaying());
  Audio::of(game).setClipLength("step", 0.5);
  source->setClip("step");
  source->setVolume(3.0f);
  EXPECT_EQ(source->volume(), 1.0f);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  // The clip lasts 0.5 seconds, so a frame of 0.6 goes past its end.
  game.Frame(0.6);
  EXPECT_FALSE(source->isPlaying());

  source->loop = true;
  source->Play();
  game.Frame(10.0);
  EXPECT_TRUE(source->isPlaying());
  source->setClip("forest");  // a new clip stops the old one
  EXPECT_FALSE(source->isPlaying());
  // The first Play had no clip and the first run ended by itself, so neither was recorded: two
  // plays and the one stop caused by the new clip remain.
  EXPECT_EQ(backend->count(Kind::Play), 2u);
  EXPECT_EQ(backend->count(Kind::Stop), 1u);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndSwitchingOffStops) {
  source->setClip("forest");
  source->setVolume(0.5f);
  source->Play();
  source->PlayOneShot("loot", 0.5f);
  EXPECT_TRUE(source->isPlaying());
  ASSERT_EQ(backend->events.back().kind, Kind::PlayOneShot);
  // The one-shot's volume is scaled by that of the source: 0.5 * 0.5 = 0.25.
  EXPECT_EQ(backend->events.back().volume, 0.25f);
  source->setEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(backend->events.back().kind, Kind::Stop);
}

TEST_F(AudioSourceTest, GlobalPauseReachesTheBackendOncePerChange) {
  Audio& audio = Audio::of(game);
  audio.setPaused(true);
  audio.setPaused(true);
  audio.setPaused(false);
  // Setting true twice is one change, and going back to false is the second.
  EXPECT_EQ(backend->count(Kind::SetPaused), 2u);
  EXPECT_FALSE(audio.paused());
  Game other;
  EXPECT_FALSE(Audio::of(other).paused());
}

}  // namespace
}  // namespace tessera
