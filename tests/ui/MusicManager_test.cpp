/*
 * Checks which track plays in which zone and how the volume moves between tracks. PlayZoneMusic
 * picks the clip, and the frames that follow fade the old one out, switch, and fade the new one
 * in. The tests run these frames in steps of 0.1 s and read clip and volume in between, so each
 * check depends on the time passed so far.
 */
#include "ui/MusicManager.hpp"

#include "ShellFixture.hpp"
#include "engine/AudioSource.hpp"

namespace tessera::test {
namespace {

class MusicTest : public ShellFixture {
 protected:
  MusicTest() : music(MusicManager::Create(scene())) {
    // The order counts, because the last matching entry wins. The first has no flags and matches
    // everywhere, and the third matches wherever jail is not set. So the village gives "free" over
    // "village", and jail gives "jail" over "field".
    music.audioZones = {{false, eZoneType::None, "field"}, {false, eZoneType::Village, "village"},
                        {true, eZoneType::Jail, "free"}, {false, eZoneType::Jail, "jail"}};
    EnterWorld();
  }
  AudioSource& source() { return *music.audioSource; }
  // Steps of 0.1 s, as the fade runs.
  void Seconds(double s) { Frames(static_cast<int>(s * 10.0 + 0.5)); }
  MusicManager& music;
};

TEST(MusicZones, AnEntryMatchesWhereItsFlagsAreAllThereOrWithOutOffWhereTheyAreNot) {
  struct Case {
    AudioZone entry;
    eZoneType zone;
    bool matches;
  };
  // An entry without flags asks for nothing and matches any zone. One with two flags needs both,
  // so Village alone is not enough for Village and Pvp. With the out flag set the answer is turned
  // round.
  for (const Case& c : {Case{{false, eZoneType::None, ""}, eZoneType::Dungeon, true},
                        Case{{false, eZoneType::Village, ""}, eZoneType::Village | eZoneType::Stamina, true},
                        Case{{false, eZoneType::Village | eZoneType::Pvp, ""}, eZoneType::Village, false},
                        Case{{true, eZoneType::Jail, ""}, eZoneType::Village, true},
                        Case{{true, eZoneType::Jail, ""}, eZoneType::Jail, false},
                        Case{{true, eZoneType::Jail, ""}, eZoneType::None, true}}) {
    EXPECT_EQ(MusicManager::Matches(c.entry, c.zone), c.matches)
        << static_cast<int>(c.entry.area) << (c.entry.outOff ? " out" : "") << " in " << static_cast<int>(c.zone);
  }
}

TEST_F(MusicTest, AFullFadeOutAndInTakesFifteenSecondsEachAndTheLastMatchWins) {
  music.PlayZoneMusic(eZoneType::Village);
  Seconds(0.1);
  EXPECT_EQ(source().clip(), "free") << "village, then 'not in jail' listed after it";
  EXPECT_TRUE(source().isPlaying());
  Seconds(14.9);
  EXPECT_LT(music.volume(), 0.3f);
  Seconds(0.2);
  EXPECT_GT(music.volume(), 0.299f);
  // The most is 0.3, reached in 15 s or 150 steps, which makes a step 0.002.
  EXPECT_LT(music.volume(), 0.3021f) << "the last step passes the most by less than one step";
  Seconds(1);
  EXPECT_FALSE(music.fading());
  // Into jail: 15 s out at the same clip, then the jail track.
  music.PlayZoneMusic(eZoneType::Jail);
  Seconds(14.9);
  EXPECT_EQ(source().clip(), "free");
  Seconds(0.3);
  EXPECT_EQ(source().clip(), "jail");
  EXPECT_LT(music.volume(), 0.01f);
}

TEST_F(MusicTest, AZoneChangeMidFadeContinuesFromTheVolumeReached) {
  music.PlayZoneMusic(eZoneType::Village);
  Seconds(16);
  music.PlayZoneMusic(eZoneType::Jail);
  Seconds(5);  // a third of the way out
  const float reached = music.volume();
  // Fifty steps of 0.002 down from 0.3 leave 0.2.
  EXPECT_NEAR(reached, 0.2f, 0.005f);
  music.PlayZoneMusic(eZoneType::Village);  // and straight back
  EXPECT_EQ(music.newAudio(), "free");
  Seconds(0.1);
  EXPECT_NEAR(music.volume(), reached - 0.002f, 1e-5f) << "no jump: it goes on fading from there";
  // About ten seconds of fading out remain, so twelve go past the point where the clip is
  // switched.
  Seconds(12);
  EXPECT_EQ(source().clip(), "free") << "back to the village's clip, never the jail's";
  EXPECT_TRUE(source().isPlaying());
}

TEST_F(MusicTest, WithoutALocalPlayerTheMusicStopsAndTheNextOneStartsFromSilence) {
  music.PlayZoneMusic(eZoneType::Village);
  Seconds(16);
  LeaveWorld();
  Frames(1);
  EXPECT_EQ(source().clip(), "");
  EXPECT_EQ(music.volume(), 0.0f);
  EnterWorld(8);
  music.PlayZoneMusic(eZoneType::None);
  Seconds(0.1);
  // In no zone the first entry matches as well, but "free" comes later in the list.
  EXPECT_EQ(source().clip(), "free") << "no fifteen seconds of fading out silence first";
}

}  // namespace
}  // namespace tessera::test
