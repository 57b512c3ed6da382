// The preview's raster: shapes reaching far outside the picture draw their visible part
// and cost no more than shapes inside it; shapes that are not finite draw nothing; the
// PNG is written whole or not at all, with the file and the reason on failure.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/trikerace_track/raster_image.h"
#include "platform/storage/file_io.h"

namespace {

// Draws white shapes on small black pictures and judges them by how many pixels turned white, then
// checks a picture's PNG bytes and what reaches the disk. A drawing test starts from a fresh 8 × 6
// image, so one stray or lost pixel changes the count. The PNG tests share a fixture with an own
// directory and a painted picture: a successful write must match EncodePng byte for byte, a failed
// one is checked by its error text.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
// Finite as a float but far beyond the range of int (about 2.1e9), so a coordinate this size must
// be limited before it is converted to a pixel index.
constexpr float kHuge = 1e30f;

// Only exact white counts, so a blended grey pixel would be reported as unpainted.
bool IsWhite(Rgb c) { return c.r == 255 && c.g == 255 && c.b == 255; }

// The painted pixels, one string per row ('#' painted, '.' not).
std::vector<std::string> Rows(const RasterImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.Height(); ++y) {
        std::string row;
        for (int x = 0; x < image.Width(); ++x) row += IsWhite(image.At(x, y)) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

int CountWhite(const RasterImage& image) {
    int n = 0;
    for (const std::string& row : Rows(image))
        for (const char c : row) n += c == '#' ? 1 : 0;
    return n;
}

struct LineCase {
    const char* what;
    // In pixels, with a pixel's centre at .5: y = 2.5 runs through the middle of row 2.
    float x0, y0, x1, y1;
    int painted;  // pixels of the 8 × 6 picture
};

class FarLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(FarLine, DrawsOnlyItsVisiblePart) {
    const LineCase& c = GetParam();
    RasterImage image(8, 6, kBlack);
    image.DrawLine(c.x0, c.y0, c.x1, c.y1, 1, kWhite);
    EXPECT_EQ(CountWhite(image), c.painted) << c.what;
}

// From x = 3.5 to the right edge, columns 3 to 7 are painted, hence 5. The ends at ±3e38 are
// finite, but their distance of 6e38 exceeds the largest float (about 3.4e38), so a plain
// subtraction gives infinity; the line must still be drawn, unlike one whose end is itself
// infinite.
INSTANTIATE_TEST_SUITE_P(RasterImage, FarLine,
                         ::testing::Values(LineCase{"inside", 0.5f, 2.5f, 7.5f, 2.5f, 8},
                                           LineCase{"across, both ends far out", -kHuge, 2.5f, kHuge, 2.5f, 8},
                                           LineCase{"down, both ends far out", 3.5f, kHuge, 3.5f, -kHuge, 6},
                                           LineCase{"one end far out", 3.5f, 2.5f, kHuge, 2.5f, 5},
                                           LineCase{"wholly outside", -kHuge, -kHuge, kHuge, -kHuge, 0},
                                           LineCase{"beyond the float range in pixels", -3e38f, 2.5f, 3e38f, 2.5f, 8},
                                           LineCase{"an end that is not a number", 0.5f, 2.5f, NAN, 2.5f, 0},
                                           LineCase{"an end at infinity", 0.5f, 2.5f, INFINITY, 2.5f, 0}));

TEST(RasterImage, ATriangleFarLargerThanThePictureFillsIt) {
    RasterImage image(8, 6, kBlack);
    // At the picture's height the sides lie about 5e29 to the left and right, so all 48 pixels are
    // inside.
    image.FillTriangle(-kHuge, kHuge, kHuge, kHuge, 0, -kHuge, kWhite);
    EXPECT_EQ(CountWhite(image), 8 * 6);
}

TEST(RasterImage, ShapesOutsideOrNotFiniteDrawNothing) {
    RasterImage image(8, 6, kBlack);
    // Floats near 1e30 are about 7.6e22 apart, so adding 1e25 gives a different x and the triangle
    // keeps a real area.
    image.FillTriangle(kHuge, 0, kHuge, 5, kHuge + 1e25f, 0, kWhite);
    image.FillTriangle(0, 0, NAN, 5, 5, 0, kWhite);
    image.FillDisc(kHuge, 3, 2, kWhite);
    image.FillDisc(3, NAN, 2, kWhite);
    image.FillDisc(3, 3, INFINITY, kWhite);
    image.DrawDigits(RasterImage::ToPixel(kHuge), 0, "123", 1, kWhite);
    image.DrawDigits(RasterImage::ToPixel(-kHuge), 0, "123", 1, kWhite);
    EXPECT_EQ(CountWhite(image), 0);
}

TEST(RasterImage, ToPixelRoundsDownAndStaysFarOutsideForFarValues) {
    EXPECT_EQ(RasterImage::ToPixel(3.7f), 3);
    // Cutting off the fraction would give 0 and pull a point left of the picture into its first
    // column.
    EXPECT_EQ(RasterImage::ToPixel(-0.5f), -1);
    EXPECT_EQ(RasterImage::ToPixel(kHuge), 1 << 24);
    EXPECT_EQ(RasterImage::ToPixel(-kHuge), -(1 << 24));
    // NaN has no side of its own; it must land on the far negative one, outside every picture.
    EXPECT_EQ(RasterImage::ToPixel(NAN), -(1 << 24));
}

TEST(RasterImage, SidesMustBeOneToTheLargestSide) {
    EXPECT_THROW(RasterImage(0, 5, kBlack), std::invalid_argument);
    EXPECT_THROW(RasterImage(5, -1, kBlack), std::invalid_argument);
    // The other side is 1, so it is the length of a side that is refused, not the pixel count.
    EXPECT_THROW(RasterImage(RasterImage::kMaxSide + 1, 1, kBlack), std::invalid_argument);
    EXPECT_NO_THROW(RasterImage(1, 1, kBlack));
}

// ---- PNG files ----

class PngFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("trike-png-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an interrupted run would upset the file counts.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        image.FillRect(1, 1, 3, 2, kWhite);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A file that cannot be opened gives an empty vector, not an error.
    static std::vector<uint8_t> Bytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    size_t FilesInDir() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }

    std::filesystem::path dir;
    // Unequal sides, so that swapped width and height show up in the header check.
    RasterImage image{7, 5, kBlack};
};

TEST_F(PngFile, EncodesAPngOfThePicturesSize) {
    const std::vector<uint8_t> png = image.EncodePng();
    // Stops the test here, since the checks below read up to index 23. Signature (8), chunk length
    // (4) and type (4) put the width at bytes 16 to 19 and the height at 20 to 23, lowest byte
    // last.
    ASSERT_GT(png.size(), 24u);
    const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8), signature);
    // The header chunk holds the width and height, big-endian.
    EXPECT_EQ(png[19], 7);
    EXPECT_EQ(png[23], 5);
}

TEST_F(PngFile, IsWrittenWhole) {
    const auto path = dir / "track.png";
    const platform::WriteResult result = image.WritePng(path.string());
    EXPECT_TRUE(result.Ok()) << result.error;
    // Encodes a second time, so this also relies on the same picture giving the same bytes.
    EXPECT_EQ(Bytes(path), image.EncodePng());
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(PngFile, AFailedWriteNamesTheFileAndTheReasonAndKeepsTheOldFile) {
    const auto path = dir / "track.png";
    { std::ofstream(path) << "the previous picture"; }
    {
        // As a full disk would: the bytes stop half way.
        platform::ScopedWriteFault full(platform::WriteStage::Write);
        const platform::WriteResult result = image.WritePng(path.string());
        EXPECT_FALSE(result.Ok());
        EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
        // The system's text for EIO, the reason expected from the simulated fault.
        EXPECT_NE(result.error.find("Input/output error"), std::string::npos) << result.error;
    }
    const std::string kept = "the previous picture";
    EXPECT_EQ(Bytes(path), std::vector<uint8_t>(kept.begin(), kept.end()));
    EXPECT_EQ(FilesInDir(), 1u);  // no temporary file left behind
}

TEST_F(PngFile, ADirectoryThatDoesNotExistIsNamed) {
    // SetUp makes only dir, so the parent of this path does not exist and WritePng must not create
    // it.
    const auto path = dir / "missing" / "track.png";
    const platform::WriteResult result = image.WritePng(path.string());
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("No such file or directory"), std::string::npos) << result.error;
}

}  // namespace
