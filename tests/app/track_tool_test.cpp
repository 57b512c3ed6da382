// The track tool's report, preview and output check on tracks at the edges of what a scene
// file may hold: the report shows numbers only, the preview ends and fits its size, and
// an output path holding anything but a regular file is refused before it is replaced.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/trikerace_track/output_file.h"
#include "app/trikerace_track/track_preview.h"
#include "app/trikerace_track/track_report.h"
#include "platform/fields/enum_names.h"
#include "platform/fields/fields.h"
#include "tests/support/test_world.h"
#include "track/racetrack.h"

namespace {

Racetrack& LoadTrack(trike_test::TestWorld& w, const std::string& file) {
    w.world.LoadSceneFile(file);
    Racetrack* track = Racetrack::Instance();
    if (!track) throw std::runtime_error(file + " has no track");
    return *track;
}

const std::string kSampleTrack = std::string(TRIKE_ASSET_DIR) + "/scenes/sample_track.json";
const std::string kExtremes = std::string(TRIKE_TEST_DATA_DIR) + "/scenes/track_extremes.json";

// True when a word of the text (a run of letters) is "nan", "inf" or "infinity", in any
// case: the way printf and fmt write a float that is not finite.
bool ShowsANumberThatIsNotFinite(const std::string& text) {
    std::string word;
    for (size_t i = 0; i <= text.size(); ++i) {
        const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
        if (std::isalpha(c)) {
            word += static_cast<char>(std::tolower(c));
            continue;
        }
        if (word == "nan" || word == "inf" || word == "infinity") return true;
        word.clear();
    }
    return false;
}

// The x of every column of row y that differs from the row's most common colour.
std::vector<int> MarkedColumns(const RasterImage& image, int y) {
    std::map<std::tuple<int, int, int>, int> counts;
    for (int x = 0; x < image.Width(); ++x) {
        const Rgb c = image.At(x, y);
        ++counts[{c.r, c.g, c.b}];
    }
    const auto background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    std::vector<int> marked;
    for (int x = 0; x < image.Width(); ++x) {
        const Rgb c = image.At(x, y);
        if (std::tuple<int, int, int>{c.r, c.g, c.b} != background) marked.push_back(x);
    }
    return marked;
}

TEST(TrackTool, TheReportOfATrackAtTheBoundsShowsOnlyNumbers) {
    for (const std::string& file : {kSampleTrack, kExtremes}) {
        trike_test::TestWorld w;
        const std::string report = TrackReport(LoadTrack(w, file), "track.json");
        EXPECT_FALSE(ShowsANumberThatIsNotFinite(report)) << file << "\n" << report;
    }
}

// The keys of a JSON object, in order.
std::vector<std::string> Keys(const platform::Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    return keys;
}

// The most significant digits of any number in the text (digits of the mantissa without
// leading and trailing zeros).
int MostSignificantDigits(const std::string& text) {
    int most = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::string digits;
        while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.')) {
            if (text[i] != '.') digits += text[i];
            ++i;
        }
        const size_t first = digits.find_first_not_of('0');
        if (first == std::string::npos) continue;
        const size_t last = digits.find_last_not_of('0');
        most = std::max(most, static_cast<int>(last - first + 1));
        // Skip an exponent's digits.
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            while (i < text.size() &&
                   (text[i] == '-' || text[i] == '+' || std::isdigit(static_cast<unsigned char>(text[i]))))
                ++i;
        }
    }
    return most;
}

// True when the JSON number reads back as exactly the float.
bool SameFloat(const platform::Json& j, float f) { return j.is_number() && static_cast<float>(j.get<double>()) == f; }
bool SameVec(const platform::Json& j, platform::Vector3 v) {
    return j.is_array() && j.size() == 3 && SameFloat(j[0], v.x) && SameFloat(j[1], v.y) && SameFloat(j[2], v.z);
}

TEST(TrackTool, TheJsonReportHoldsEveryFigureAtFullPrecisionInAFixedOrder) {
    for (const std::string& file : {kSampleTrack, kExtremes}) {
        SCOPED_TRACE(file);
        trike_test::TestWorld w;
        Racetrack& track = LoadTrack(w, file);
        const std::string text = TrackReportJson(track, "track.json");
        const platform::Json doc = platform::Json::parse(text);
        EXPECT_EQ(Keys(doc),
                  (std::vector<std::string>{"file", "track", "settings", "curves", "path", "runtimeInfo", "segments"}));
        EXPECT_EQ(doc["file"], "track.json");
        EXPECT_TRUE(SameFloat(doc["settings"]["SegmentLength"], track.SegmentLength));
        EXPECT_EQ(doc["settings"]["MeshOverrun"], std::string(platform::EnumName(track.MeshOverrun)));

        const auto curves = track.Curves();
        ASSERT_EQ(doc["curves"].size(), curves.size());
        for (size_t i = 0; i < curves.size(); ++i) {
            const platform::Json& c = doc["curves"][i];
            EXPECT_EQ(c["index"], i);
            EXPECT_EQ(c["Type"], std::string(platform::EnumName(curves[i]->Type)));
            EXPECT_TRUE(SameFloat(c["Length"], curves[i]->Length)) << i;
            EXPECT_TRUE(SameVec(c["EndPosition"], curves[i]->EndPosition)) << i;
            EXPECT_TRUE(SameFloat(c["Widening"]["Right"], curves[i]->Widening.Right)) << i;
        }

        const auto path = track.Path();
        EXPECT_EQ(doc["path"]["segmentCount"], path->Segments.size());
        EXPECT_TRUE(SameFloat(doc["path"]["totalLength"], path->TotalLength()));
        ASSERT_EQ(doc["segments"].size(), path->Segments.size());
        for (size_t i = 0; i < path->Segments.size(); ++i) {
            const RacetrackSegment& s = *path->Segments[i];
            const platform::Json& j = doc["segments"][i];
            ASSERT_EQ(Keys(j), (std::vector<std::string>{"index", "curve", "Position", "PositionDelta", "Direction",
                                                         "DirectionDelta", "Widening", "WideningDelta", "Length"}));
            ASSERT_TRUE(SameVec(j["Position"], s.Position)) << i;
            ASSERT_TRUE(SameVec(j["PositionDelta"], s.PositionDelta)) << i;
            ASSERT_TRUE(SameVec(j["Direction"], s.Direction)) << i;
            ASSERT_TRUE(SameVec(j["DirectionDelta"], s.DirectionDelta)) << i;
            ASSERT_TRUE(SameFloat(j["WideningDelta"]["Left"], s.WideningDelta.Left)) << i;
            ASSERT_TRUE(j["curve"].is_number()) << i;
            ASSERT_EQ(curves[j["curve"].get<size_t>()], s.Curve.Get()) << i;
        }

        ASSERT_TRUE(track.CurveInfos.has_value());
        ASSERT_EQ(doc["runtimeInfo"].size(), track.CurveInfos->size());
        for (size_t i = 0; i < track.CurveInfos->size(); ++i) {
            const auto& info = (*track.CurveInfos)[i];
            const platform::Json& j = doc["runtimeInfo"][i];
            EXPECT_TRUE(SameVec(j["RespawnPosition"], info.RespawnPosition)) << i;
            EXPECT_TRUE(SameFloat(j["RespawnRotation"][3], info.RespawnRotation.w)) << i;
            EXPECT_TRUE(SameFloat(j["zOffset"], info.zOffset)) << i;
        }
        // The shortest text of a float needs at most 9 significant digits; a float written
        // as a double (0.1f as 0.10000000149011612) needs up to 17.
        EXPECT_LE(MostSignificantDigits(text), 9);
        EXPECT_EQ(text, TrackReportJson(track, "track.json")) << "the same track, the same text";
    }
}

TEST(TrackTool, APreviewFitsItsSizeFromTheSmallestToTheLargest) {
    for (const std::string& file : {kSampleTrack, kExtremes}) {
        for (const int longSide : {kMinLongSide, 97, 1400}) {
            trike_test::TestWorld w;
            const RasterImage image = RenderTrackPreview(LoadTrack(w, file), longSide);
            EXPECT_EQ(std::max(image.Width(), image.Height()), longSide) << file;
            EXPECT_GE(std::min(image.Width(), image.Height()), 1) << file;
        }
    }
    trike_test::TestWorld w;
    Racetrack& track = LoadTrack(w, kSampleTrack);
    EXPECT_THROW(RenderTrackPreview(track, kMinLongSide - 1), std::invalid_argument);
    EXPECT_THROW(RenderTrackPreview(track, RasterImage::kMaxSide + 1), std::invalid_argument);
}

TEST(TrackTool, GridLinesNeverCrowdTogether) {
    // The sample track is about 1 km long and the extremes track 200 km: the grid of
    // 50 m becomes one of 5 km. The top row lies in the margin, where only grid lines are.
    for (const std::string& file : {kSampleTrack, kExtremes}) {
        trike_test::TestWorld w;
        const RasterImage image = RenderTrackPreview(LoadTrack(w, file), 1400);
        const std::vector<int> marked = MarkedColumns(image, 0);
        ASSERT_FALSE(marked.empty()) << file;
        // Runs of marked columns are the lines: one or two pixels wide, at least 8 apart.
        std::vector<std::pair<int, int>> lines = {{marked[0], marked[0]}};
        for (size_t i = 1; i < marked.size(); ++i) {
            if (marked[i] == lines.back().second + 1) lines.back().second = marked[i];
            else lines.push_back({marked[i], marked[i]});
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(lines[i].second - lines[i].first, 1) << file << ": a line from " << lines[i].first;
            if (i > 0) {
                EXPECT_GE(lines[i].first - lines[i - 1].first, 8) << file << ": lines at " << lines[i].first;
            }
        }
    }
}

// ---- Output paths ----

class OutputFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("trike-output-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(OutputFile, ANewPathOrARegularFileMayBeWritten) {
    EXPECT_EQ(CheckOutputFile((dir / "new.png").string()), "");
    EXPECT_EQ(CheckOutputFile((dir / "missing" / "new.png").string()), "");  // the write names the directory
    { std::ofstream(dir / "old.png") << "x"; }
    EXPECT_EQ(CheckOutputFile((dir / "old.png").string()), "");
    std::filesystem::create_symlink(dir / "old.png", dir / "link.png");
    EXPECT_EQ(CheckOutputFile((dir / "link.png").string()), "");
}

TEST_F(OutputFile, AnythingElseIsRefusedNamingThePath) {
    const std::string pipe = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(CheckOutputFile(pipe), "cannot write \"" + pipe + "\": it is not a regular file");
    EXPECT_EQ(CheckOutputFile("/dev/null"), "cannot write \"/dev/null\": it is not a regular file");
    EXPECT_EQ(CheckOutputFile(dir.string()), "cannot write \"" + dir.string() + "\": it is a directory");
    std::filesystem::create_directory_symlink(dir, dir / "link");
    EXPECT_EQ(CheckOutputFile((dir / "link").string()),
              "cannot write \"" + (dir / "link").string() + "\": it is a directory");
}

// The built copies show from above in their own colour over the road; a track without
// copies shows none of it.
TEST(TrackTool, APreviewShowsTheBuiltCopiesFromAbove) {
    const auto builtPixels = [](const std::string& file) {
        trike_test::TestWorld w;
        const RasterImage image = RenderTrackPreview(LoadTrack(w, file), 400);
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const Rgb c = image.At(x, y);
                n += c.r == 150 && c.g == 152 && c.b == 168 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(builtPixels(kSampleTrack), 100);
    EXPECT_EQ(builtPixels(kExtremes), 0);
}

}  // namespace
