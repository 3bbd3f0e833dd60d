// The HUD extras' readings: ordinals, lap-time text and the minimap's projection.
#include <gtest/gtest.h>

#include "scenes/RaceHudExtras.h"

using namespace scenes;

// Runs tables of inputs through the ordinal and lap-time functions, comparing the text exactly,
// and probes the minimap projection at chosen points with a small tolerance.
TEST(RaceHudExtras, PositionsReadAsOrdinals) {
    // 11, 12, 13 and 111 take "th" in spite of their last digit, while 21 and 22 follow it; zero
    // and below give no text.
    const std::pair<int, const char*> cases[] = {
        {1, "1st"},     {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {8, "8th"},
        {11, "11th"},   {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"},
        {111, "111th"}, {0, ""},      {-3, ""}};
    for (const auto& [n, text] : cases) EXPECT_EQ(Ordinal(n), text) << n;
}

TEST(RaceHudExtras, LapTimesReadAsMinutesSecondsAndHundredths) {
    // 59.999 has to be rounded before it is split into minutes and seconds, or it would read
    // 0:60.00.
    const std::pair<float, const char*> cases[] = {{65.57f, "1:05.57"},  {5.0f, "0:05.00"},
                                                   {59.999f, "1:00.00"}, {600.25f, "10:00.25"},
                                                   {0.0f, "--:--"},      {-1.0f, "--:--"}};
    for (const auto& [t, text] : cases) EXPECT_EQ(LapTimeText(t), text) << t;
    // NaN is false in every ordered comparison, so a plain test for zero or less would let it
    // through.
    EXPECT_EQ(LapTimeText(std::numeric_limits<float>::quiet_NaN()), "--:--");
}

TEST(RaceHudExtras, TheMinimapFitsTheTrackInItsSquareNorthUpKeepingItsShape) {
    // A track 400 m east-west and 100 m north-south round (1000, 0, -200).
    const std::vector<engine::Vec3> points{
        {800, 0, -250}, {1200, 0, -250}, {1200, 0, -150}, {800, 0, -150}};
    // The longer side sets the scale: 400 m across 200 units is 0.5 per metre, so the north edge,
    // 50 m from the middle, lands at 25.
    MinimapProjection map(points, 200.0f);
    EXPECT_NEAR(map({1000, 5, -200}).x, 0.0f, 1e-3f);
    EXPECT_NEAR(map({1000, 5, -200}).y, 0.0f, 1e-3f);
    EXPECT_NEAR(map({1200, 0, -200}).x, 100.0f, 1e-3f);  // east edge at the square's edge
    EXPECT_NEAR(map({1000, 0, -150}).y, 25.0f, 1e-3f);   // north is up, same scale
    EXPECT_NEAR(map({800, 0, -250}).x, -100.0f, 1e-3f);
}
