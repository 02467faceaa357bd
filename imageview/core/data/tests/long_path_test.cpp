#include "EventLog.h"
#include "LoaderFixture.h"

#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>
#include <IImageData.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <map>

namespace {

const std::wstring kLongPrefix = L"\\\\?\\";

std::wstring Wide(const std::string& ansi)
{
    return std::wstring(ansi.begin(), ansi.end()); // the test folder's path is ASCII
}

std::string Ansi(const std::wstring& wide)
{
    return std::string(wide.begin(), wide.end());
}

const std::wstring kFileName = L"image.dcm";

// A file below a chain of folders, made and removed through extended-length paths (the plain
// calls stop at MAX_PATH characters).
class DeepFile
{
  public:
    DeepFile(const std::string& base, const std::vector<std::wstring>& folders)
    {
        std::wstring path = Wide(base);
        for (const std::wstring& folder : folders) {
            path += L"\\" + folder;
            m_folders.push_back(path);
            EXPECT_TRUE(CreateDirectoryW((kLongPrefix + path).c_str(), nullptr)) << Ansi(folder);
        }
        m_file = path + L"\\" + kFileName;
    }
    ~DeepFile()
    {
        DeleteFileW((kLongPrefix + m_file).c_str());
        for (auto folder = m_folders.rbegin(); folder != m_folders.rend(); ++folder)
            RemoveDirectoryW((kLongPrefix + *folder).c_str());
    }

    std::string Path() const { return Ansi(m_file); }

    // Writes the image at a short path and moves it into place.
    bool Write(const GeneratedImage& image, const std::string& shortPath) const
    {
        return image.Save(shortPath) && MoveFileExW(Wide(shortPath).c_str(), (kLongPrefix + m_file).c_str(),
                                                    MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING);
    }

  private:
    std::vector<std::wstring> m_folders;
    std::wstring m_file;
};

// Folders named by 64-character UIDs, the last one shorter or longer, that put the file's path
// at length characters below base.
std::vector<std::wstring> UidFolders(const std::string& base, size_t length)
{
    const std::wstring uid = L"1.2.826.0.1.3680043.9.7433.1.";
    std::vector<std::wstring> folders;
    size_t rest = length - base.size() - 1 - kFileName.size(); // for the folders and their separators
    while (rest > 0) {
        const size_t name = rest >= 2 * 65 ? 64 : rest - 1;
        std::wstring folder = uid + std::to_wstring(folders.size());
        folder.resize(name, L'7');
        folders.push_back(folder);
        rest -= 1 + name;
    }
    return folders;
}

// 64 x 64 pixels: more than DCMTK reads while parsing, so that the pixels are read from the
// file again when they are first asked for.
GeneratedImage Image(const std::string& series)
{
    GeneratedImage image;
    image.seriesInstanceUID += "." + series;
    image.sopInstanceUID = image.seriesInstanceUID + ".1";
    image.rows = image.columns = 64;
    image.FillPixels();
    return image;
}

// A file below a path of 656 characters (folders named by 64-character UIDs, as exports name
// them) and one 250 folders deep are loaded from a folder as the file beside them at a short
// path is: counted, loaded, and their pixels read.
TEST(LongPaths, FilesBelowLongPathsLoadFromTheFolder)
{
    TestFolder folder;
    const DeepFile uidFolders(folder.Path(), UidFolders(folder.Path(), 656));
    const DeepFile manyFolders(folder.Path(), std::vector<std::wstring>(250, L"d"));
    ASSERT_EQ(656u, uidFolders.Path().size());
    ASSERT_GT(manyFolders.Path().size(), size_t(2 * 250));
    const std::map<std::string, std::string> seriesOf = {
        {folder.File("short.dcm"), "2"}, {uidFolders.Path(), "3"}, {manyFolders.Path(), "4"}};
    ASSERT_TRUE(Image("2").Save(folder.File("short.dcm")));
    ASSERT_TRUE(uidFolders.Write(Image("3"), folder.File("moved.dcm")));
    ASSERT_TRUE(manyFolders.Write(Image("4"), folder.File("moved.dcm")));

    EventLog log;
    Center center(CreateDcmDataCenter());
    center->RegisterCallback(&log);
    const unsigned int id = center->LoadFolderAsync(folder.Path().c_str());
    ASSERT_NE(0u, id);
    ASSERT_TRUE(log.WaitFinished(id));
    EXPECT_EQ(3, log.Finished(id).total);
    EXPECT_EQ(3u, log.Finished(id).sopInstanceUIDs.size());

    const GeneratedImage expected = Image("any");
    for (const auto& [path, series] : seriesOf) {
        SCOPED_TRACE(path.size());
        IGXDcmSeries* loaded =
            center->FindSeries((GeneratedImage().seriesInstanceUID + "." + series).c_str());
        ASSERT_NE(nullptr, loaded);
        IGXDcmObject* object = loaded->GetObjectAt(0);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(path, object->GetFilePath());
        IImageData* data = object->GetImageData();
        const short* pixels = data ? data->GetPixelData(0) : nullptr;
        ASSERT_NE(nullptr, pixels);
        EXPECT_EQ(expected.pixels, std::vector<int16_t>(pixels, pixels + expected.pixels.size()));
    }
    center->UnRegisterCallback(&log);
}

} // namespace
