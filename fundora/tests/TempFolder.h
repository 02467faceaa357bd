#pragma once

#include <windows.h>

#include <string>

// A fresh folder under the temporary folder, deleted with everything in it at the end.
class TempFolder
{
  public:
    TempFolder()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        // Keeps folders made by one process distinct: the second folder of process 4321 is
        // fundora-4321-2.
        static unsigned counter = 0;
        m_path = std::wstring(base) + L"fundora-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(++counter);
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~TempFolder() { RemoveTree(L"\\\\?\\" + m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& relative) const { return m_path + L"\\" + relative; }

    static void WriteFile(const std::wstring& path, const std::string& content)
    {
        // CREATE_ALWAYS replaces any existing content. Nothing reports a failure, so callers
        // confirm the result by reading the file back.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        ::WriteFile(file, content.data(), DWORD(content.size()), &written, nullptr);
        CloseHandle(file);
    }

    // The whole content, or "<missing>" when the file cannot be opened.
    static std::string ReadWholeFile(const std::wstring& path)
    {
        HANDLE file =
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string content;
        char buffer[65536];
        DWORD read = 0;
        // Reads 64 KiB blocks until ReadFile fails or reports zero bytes, which marks the end of
        // the file.
        while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
            content.append(buffer, read);
        CloseHandle(file);
        return content;
    }

    static bool Exists(const std::wstring& path)
    {
        return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    static std::string ReadFileA(const char* path)
    {
        HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return "<cannot open>";
        // Takes at most the first 4096 bytes in a single read and trims the string to the count
        // read. Unlike ReadWholeFile, it reports an unopenable file as "<cannot open>".
        std::string content(4096, '\0');
        DWORD read = 0;
        ::ReadFile(file, content.data(), DWORD(content.size()), &read, nullptr);
        CloseHandle(file);
        content.resize(read);
        return content;
    }

  private:
    // Links are removed, never followed.
    static void RemoveTree(const std::wstring& path)
    {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring child = path + L"\\" + name;
                // A directory that is a reparse point is removed as an entry rather than entered,
                // so the walk stays inside the tree. Every other entry is tried as an empty
                // directory first and then as a file.
                if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                    !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                    RemoveTree(child);
                else if (!RemoveDirectoryW(child.c_str()))
                    DeleteFileW(child.c_str());
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
        // Removing the folder itself succeeds only after its contents are gone, which is why it
        // comes last.
        RemoveDirectoryW(path.c_str());
    }

    std::wstring m_path;
};
