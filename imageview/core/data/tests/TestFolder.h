/*
 * Gives each gtest test its own empty folder under the system temp directory, named after the
 * suite, test and process id. The folder is deleted with its contents on destruction. TestFile
 * builds paths into the shared test-data tree.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <process.h>

// A folder of its own for one test, removed with its files afterwards.
class TestFolder
{
  public:
    TestFolder()
    {
        // The object must be constructed while a test runs, because the current test info is
        // dereferenced.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        // Non-alphanumeric characters become underscores, e.g. a test named Load/2 becomes Load_2.
        for (char& c : name) {
            if (!isalnum((unsigned char)c) && c != '-')
                c = '_';
        }
        // The process id keeps concurrent runs of the same test apart.
        m_path = std::filesystem::temp_directory_path() / "datacenter-tests" /
                 (name + "-" + std::to_string(_getpid()));
        // Removes files left over from an earlier run of the same test.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TestFolder()
    {
        // The error_code overload keeps the destructor from throwing.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::string Path() const { return m_path.string(); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

  private:
    std::filesystem::path m_path;
};

inline std::string TestFile(const std::string& name)
{
    return std::string(ORVA_TEST_DATA) + "/test_files/" + name;
}
