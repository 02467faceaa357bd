#pragma once
// Small DICOM images written in code and loaded into a data center, and a series window
// in a shown host window to put them in.
#include "GeneratedImage.h"
#include "LoaderFixture.h"
#include "TestHost.h"
#include "view2d/series/GXSeriesWindow.h"

#include <IGXDcmObject.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Loads generated images: each call writes one file and gives its DICOM object.
class ImageMaker
{
  public:
    ImageMaker() : m_center(CreateDcmDataCenter()) {}

    // A 2 x 2 image (frames > 0: a multi-frame image) of the given Instance Number; extra
    // adds attributes.
    IGXDcmObject* Make(int instanceNumber, const std::string& sop, const std::string& series = "1",
                       int frames = 0, std::function<void(DcmDataset&)> extra = nullptr)
    {
        GeneratedImage image;
        image.extra = std::move(extra);
        image.seriesInstanceUID += "." + series;
        image.sopInstanceUID = image.seriesInstanceUID + "." + sop;
        image.instanceNumber = instanceNumber;
        image.rows = image.columns = 2;
        image.frames = frames;
        image.FillPixels();
        const std::string path = m_folder.File("image-" + std::to_string(++m_files) + ".dcm");
        EXPECT_TRUE(image.Save(path));
        GXArray<IGXDcmObject*> objects;
        EXPECT_TRUE(m_center->LoadFile(path.c_str(), objects));
        return objects.GetLength() == 1 ? objects.GetValue(0) : nullptr;
    }

    // count images of one series, Instance Numbers 1 .. count.
    std::vector<IGXDcmObject*> MakeSeries(int count, const std::string& series = "1")
    {
        std::vector<IGXDcmObject*> objects;
        for (int i = 1; i <= count; ++i)
            objects.push_back(Make(i, std::to_string(i), series));
        return objects;
    }

    IGXDcmDataCenter* DataCenter() { return m_center.get(); }

  private:
    TestFolder m_folder;
    Center m_center;
    int m_files = 0;
};

// What a series window tells its listener, in order.
class SeriesLog : public IGXSeriesWindowCallback
{
  public:
    std::vector<std::string> events;
    IGXImageWnd* menuWindow = nullptr;
    void OnSeriesWindowMessageEvent(IGXSeriesWnd*, IGXImageWnd* window, UINT msg, WPARAM, LPARAM) override
    {
        events.push_back("message " + std::to_string(msg));
        menuWindow = window;
    }
    void OnSeriesWindowSelectedEvent(IGXSeriesWnd*, bool selected) override
    {
        events.push_back(selected ? "selected" : "deselected");
    }
    void OnCurrentImageChangedEvent(IGXSeriesWnd*, IGXImageObject* image) override
    {
        events.push_back("current " + std::to_string(image ? image->GetDcmObject()->GetInstanceNumber() : 0));
    }
};

// A created series window filling a shown host; the data center and the listener outlive it.
class SeriesWindowTest : public testing::Test
{
  protected:
    static constexpr int kScrollbarWidth = 17;

    void SetUp() override
    {
        ASSERT_TRUE(series.CreateSeriesWindow(host.hwnd()));
        Resize(400, 300);
    }
    void Resize(int width, int height) { series.MoveWindow(0, 0, width, height); }
    void AddAll(const std::vector<IGXDcmObject*>& objects)
    {
        for (IGXDcmObject* object : objects)
            ASSERT_NE(series.AddDcmObject(object), nullptr);
    }
    // Instance Numbers of the images in list order.
    std::vector<int> Numbers()
    {
        std::vector<int> numbers;
        for (int i = 0; i < series.GetImageObjectCount(); ++i)
            numbers.push_back(series.GetImageObject(i)->GetDcmObject()->GetInstanceNumber());
        return numbers;
    }
    // Instance Numbers shown by the image windows; 0 for an empty one.
    std::vector<int> Shown()
    {
        std::vector<int> numbers;
        for (int i = 0; i < series.GetImageWindowCount(); ++i) {
            IGXImageObject* image = series.GetImageWindow(i)->GetImageObject();
            numbers.push_back(image ? image->GetDcmObject()->GetInstanceNumber() : 0);
        }
        return numbers;
    }
    HWND ImageWindow(int index) { return series.GetImageWindow(index)->GetHWND(); }
    // A press and release of a button on image window index, with MK_ key flags.
    void Click(int index, UINT downMsg, WPARAM keys = 0)
    {
        SendMouse(ImageWindow(index), downMsg, 5, 5, keys);
        SendMouse(ImageWindow(index), downMsg + 1, 5, 5, keys);
    }
    std::vector<bool> Selection()
    {
        std::vector<bool> selected;
        for (int i = 0; i < series.GetImageObjectCount(); ++i)
            selected.push_back(series.GetImageObject(i)->IsSelected());
        return selected;
    }

    ImageMaker maker;
    SeriesLog log;
    TestHost host{800, 600};
    GXSeriesWindow series;
};
