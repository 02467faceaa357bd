// What the user set for a series window reaches the images that arrive afterwards.
#include "SeriesFixture.h"

#include <dcmtk/dcmdata/dctk.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Pixel Spacing 0.5 (between rows) \ 0.8 (between columns): pictures are stretched 1.6 times
// across, so a turn that forgot the stretch would show.
std::function<void(DcmDataset&)> StoredWindow(const char* centre, const char* width)
{
    // The lambda captures the two pointers, not copies of the text, so the strings must outlive
    // its call; every caller passes literals.
    return [centre, width](DcmDataset& d) {
        d.putAndInsertString(DCM_PixelSpacing, "0.5\\0.8");
        d.putAndInsertString(DCM_WindowCenter, centre);
        d.putAndInsertString(DCM_WindowWidth, width);
    };
}

class SeriesPresentationTest : public SeriesWindowTest
{
  protected:
    // Defaults 40 / 400 are the window the tests treat as a file's own. Other values show whether
    // a later image kept its file's window or took the series window's.
    IGXDcmObject* Make(int number, const char* centre = "40", const char* width = "400", int frames = 0)
    {
        // The counter gives each image its own SOP suffix in series "1", so repeated calls with
        // one Instance Number still make distinct files and objects.
        return maker.Make(number, std::to_string(++m_sops), "1", frames, StoredWindow(centre, width));
    }
    // Returned by reference into the image object; a copy is needed to keep values from one
    // moment, as the dragged state below does.
    const GXImagePresentationState& State(int index)
    {
        return series.GetImageObject(index)->GetImagePresentationState();
    }
    // The window sorts images by Instance Number, so an added image's index is looked up rather
    // than assumed; -1 means it is not in the series.
    int IndexOf(IGXDcmObject* object)
    {
        for (int i = 0; i < series.GetImageObjectCount(); ++i)
            if (series.GetImageObject(i)->GetDcmObject() == object)
                return i;
        return -1;
    }
    void ExpectWindow(int index, double centre, double width)
    {
        // Exact comparison of doubles holds because every window value here is written as a whole
        // number.
        EXPECT_EQ(State(index).windowCentre, centre) << "image " << index;
        EXPECT_EQ(State(index).windowWidth, width) << "image " << index;
    }

  private:
    int m_sops = 0;
};

using Matrix = std::vector<float>;

// Row-major flattening, so {a, b, c, d} reads as the matrix [a b; c d].
Matrix Elements(const GXMatrix2R2C& matrix)
{
    return {matrix.m[0][0], matrix.m[0][1], matrix.m[1][0], matrix.m[1][1]};
}

// Only the stretch of the pixels' aspect, the default palette, not inverted.
void ExpectUprightGreyAndPositive(const GXImagePresentationState& state)
{
    EXPECT_EQ(Elements(state.matrix), (Matrix{1.6f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(state.inverse);
    EXPECT_STREQ(state.paletteName.c_str(), "kyGrayscale");
}

TEST_F(SeriesPresentationTest, EveryImageAddedLaterShowsWhatWasSetForTheSeriesWindow)
{
    // Runs twice, so the choices are checked both when they are made on a shown image and when the
    // window is still empty.
    for (const bool imageShownAtTheChoice : {false, true}) {
        SCOPED_TRACE(imageShownAtTheChoice ? "one image shown at the choice" : "chosen in an empty window");
        series.Clear();
        ASSERT_TRUE(series.SetLayout(1, 2));
        if (imageShownAtTheChoice)
            AddAll({Make(5)});
        series.WW(-600, 1500);
        series.Zoom(2.5f);
        series.Pan(0.25f, -0.5f);
        ASSERT_TRUE(series.SetColorPalette("kyHotIRon"));
        series.Rotate(false);
        series.FlipX();
        series.Inverse();

        // One after the page, one sorted in before it, and two frames of one object.
        AddAll({Make(7, "50", "350"), Make(1, "50", "350"), Make(6, "40", "400", 2)});
        // Counted: Make(5), Make(7), Make(1) and the two frames of Make(6) give 5, or 4 without
        // Make(5).
        ASSERT_EQ(series.GetImageObjectCount(), imageShownAtTheChoice ? 5 : 4);
        // Worked: the stretch times the turn, [1.6 0; 0 1][0 1; -1 0] = [0 1.6; -1 0], then times
        // the mirror on the right, [0 1.6; -1 0][-1 0; 0 1] = [0 1.6; 1 0].
        for (int i = 0; i < series.GetImageObjectCount(); ++i) {
            SCOPED_TRACE("image " + std::to_string(i));
            const GXImagePresentationState& state = State(i);
            EXPECT_EQ(state.windowCentre, -600);
            EXPECT_EQ(state.windowWidth, 1500);
            EXPECT_EQ(state.zoom, 2.5f);
            EXPECT_EQ(state.panX, 0.25f);
            EXPECT_EQ(state.panY, -0.5f);
            EXPECT_STREQ(state.paletteName.c_str(), "kyHotIRon");
            EXPECT_TRUE(state.inverse);
            // The stretch [1.6 0; 0 1], then a clockwise turn [0 1; -1 0], then the mirror
            // [-1 0; 0 1], each acting after what the matrix holds.
            EXPECT_EQ(Elements(state.matrix), (Matrix{0.0f, 1.6f, 1.0f, 0.0f}));
        }
    }
}

// Every sequence of up to three turns and flips: the image added afterwards turns as the
// one that took them.
TEST_F(SeriesPresentationTest, AnyTurnsAndFlipsReachTheImagesAddedLater)
{
    const std::vector<std::pair<const char*, std::function<void(GXSeriesWindow&)>>> moves = {
        {"clockwise", [](GXSeriesWindow& s) { s.Rotate(false); }},
        {"anticlockwise", [](GXSeriesWindow& s) { s.Rotate(true); }},
        {"flip x", [](GXSeriesWindow& s) { s.FlipX(); }},
        {"flip y", [](GXSeriesWindow& s) { s.FlipY(); }},
    };
    IGXDcmObject* first = Make(1);
    IGXDcmObject* later = Make(2);
    // Built one length at a time: begin and end bound the sequences of the last length, and each
    // gets every move appended, giving 4 to the power of the length.
    std::vector<std::vector<int>> sequences = {{}};
    for (size_t begin = 0, length = 0; length < 3; ++length) {
        const size_t end = sequences.size();
        for (size_t s = begin; s < end; ++s)
            for (int move = 0; move < int(moves.size()); ++move) {
                std::vector<int> longer = sequences[s];
                longer.push_back(move);
                sequences.push_back(longer);
            }
        begin = end;
    }
    // 85 sequences: the empty one, 4 of one move, 16 of two and 64 of three.
    ASSERT_EQ(sequences.size(), 1u + 4u + 16u + 64u);
    for (const std::vector<int>& sequence : sequences) {
        std::string name;
        for (int move : sequence)
            name += std::string(moves[size_t(move)].first) + ", ";
        SCOPED_TRACE(name);
        series.Clear();
        // The same two objects are reused after every Clear, so each sequence starts from the
        // file's upright matrix.
        AddAll({first});
        for (int move : sequence)
            moves[size_t(move)].second(series);
        AddAll({later});
        EXPECT_EQ(Elements(State(IndexOf(later)).matrix), Elements(State(IndexOf(first)).matrix));
    }
    // A reset of the turns holds for later images too.
    series.Rotate(false);
    // The series still holds first and later here; Make(3) sorts after them, so it is index 2.
    series.ResetTransfer();
    AddAll({Make(3)});
    EXPECT_EQ(Elements(State(2).matrix), (Matrix{1.6f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(SeriesPresentationTest, UntilTheWindowIsChangedEachNewImageKeepsItsFilesWindow)
{
    AddAll({Make(1)});
    // The zoom shows that other settings do carry on while the window is left alone.
    series.Zoom(2.0f);
    IGXDcmObject* second = Make(2, "50", "350");
    AddAll({second});
    ExpectWindow(IndexOf(second), 50, 350);
    ExpectWindow(0, 40, 400);

    series.WW(10, 100);
    IGXDcmObject* third = Make(3, "50", "350");
    AddAll({third});
    ExpectWindow(IndexOf(third), 10, 100);

    // Back to the files' own windows: so are the images after it.
    series.ResetWW();
    IGXDcmObject* fourth = Make(4, "60", "300");
    AddAll({fourth});
    ExpectWindow(IndexOf(fourth), 60, 300);
    ExpectWindow(IndexOf(third), 50, 350);
    EXPECT_EQ(State(IndexOf(fourth)).zoom, 2.0f);
}

TEST_F(SeriesPresentationTest, WhatOneImageSharesReachesLaterImagesAndWhatItKeepsDoesNot)
{
    // Two columns, so a second image window exists to be dragged in.
    ASSERT_TRUE(series.SetLayout(1, 2));
    AddAll({Make(1), Make(2)});
    IGXImageObject* first = series.GetImageObject(0);
    first->Zoom(3.0f);
    first->Pan(0.125f, 0.25f);
    first->Rotate(false);
    first->Inverse();
    first->SetColorPalette("kyPET");
    // Window and level dragged with the right button in the second image window.
    Drag(ImageWindow(1), WM_RBUTTONDOWN, {{20, 20}, {40, 10}});
    // Copied, so the comparison uses the window at the time of the drag.
    const GXImagePresentationState dragged = State(1);
    // The drag must have moved the width off the file's 400, or the later checks would prove
    // nothing.
    ASSERT_NE(dragged.windowWidth, 400);

    IGXDcmObject* later = Make(3);
    AddAll({later});
    const GXImagePresentationState& state = State(IndexOf(later));
    EXPECT_EQ(state.windowCentre, dragged.windowCentre);
    EXPECT_EQ(state.windowWidth, dragged.windowWidth);
    // Zoom and pan set on one image reach the later one; the turn, inversion and palette are
    // checked next as not reaching it.
    EXPECT_EQ(state.zoom, 3.0f);
    EXPECT_EQ(state.panX, 0.125f);
    EXPECT_EQ(state.panY, 0.25f);
    // Turn, inversion and palette of one image stay its own.
    ExpectUprightGreyAndPositive(state);
}

TEST_F(SeriesPresentationTest, ASeriesShownInAnEmptyWindowTakesWhatWasChosenThere)
{
    // Both images go only into the data center; SetSeries is what puts them in the window.
    maker.Make(1, "a", "2", 0, StoredWindow("50", "350"));
    maker.Make(2, "b", "2", 0, StoredWindow("50", "350"));
    IGXDcmSeries* other = maker.DataCenter()->FindSeries("1.2.826.0.1.3680043.9.7433.1.1.2");
    ASSERT_NE(other, nullptr);
    series.WW(10, 100);
    series.SetColorPalette(GXPalettePET);
    series.Rotate(false);
    ASSERT_TRUE(series.SetSeries(other));
    ASSERT_EQ(series.GetImageObjectCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("image " + std::to_string(i));
        ExpectWindow(i, 10, 100);
        EXPECT_STREQ(State(i).paletteName.c_str(), "kyPET");
        // The stretch times one clockwise turn: [1.6 0; 0 1][0 1; -1 0] = [0 1.6; -1 0].
        EXPECT_EQ(Elements(State(i).matrix), (Matrix{0.0f, 1.6f, -1.0f, 0.0f}));
    }
    // And the images of the series that arrive afterwards.
    AddAll({maker.Make(3, "c", "2", 0, StoredWindow("50", "350"))});
    ExpectWindow(2, 10, 100);
    EXPECT_STREQ(State(2).paletteName.c_str(), "kyPET");
}

TEST_F(SeriesPresentationTest, NewContentsStartFromEachImagesOwnPresentation)
{
    maker.Make(1, "a", "2", 0, StoredWindow("50", "350"));
    IGXDcmSeries* other = maker.DataCenter()->FindSeries("1.2.826.0.1.3680043.9.7433.1.1.2");
    ASSERT_NE(other, nullptr);
    // Three ways to give the window new contents; after each, later images should ignore what was
    // set before.
    const std::vector<std::pair<const char*, std::function<void()>>> fresh = {
        {"cleared", [this] { series.Clear(); }},
        {"reset", [this] { series.Reset(); }},
        {"another series shown", [this, other] { series.SetSeries(other); }},
    };
    for (const auto& [name, startOver] : fresh) {
        SCOPED_TRACE(name);
        series.Clear();
        AddAll({Make(1)});
        series.WW(10, 100);
        series.Zoom(2.0f);
        series.Rotate(true);
        series.Inverse();
        series.SetColorPalette(GXPalettePET);
        startOver();
        IGXDcmObject* later = Make(2, "50", "350");
        AddAll({later});
        const GXImagePresentationState& state = State(IndexOf(later));
        EXPECT_EQ(state.windowCentre, 50);
        EXPECT_EQ(state.windowWidth, 350);
        // 1.0 is the zoom a fresh image starts with, not the 2.0 set before the new contents.
        EXPECT_EQ(state.zoom, 1.0f);
        ExpectUprightGreyAndPositive(state);
    }
}

} // namespace
