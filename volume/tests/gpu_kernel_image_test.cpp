/*
 * Checks that the loaded Kernova.dll carries a resource named KERNOVA_KERNELS that is larger than
 * 1024 bytes, opens with the expected 32-bit magic value and contains each of the six kernel names
 * as plain text. When ORVA_KERNEL_IMAGE is not defined at build time, the test is skipped.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>

// The Windows GPU library carries the kernel image that nvcc built, which the
// CUDA driver loads when one is installed.

TEST(KernelImage, TheLibraryEmbedsTheKernels)
{
#ifndef ORVA_KERNEL_IMAGE
    GTEST_SKIP() << "built without nvcc: the library has no kernel image";
#else
    // GetModuleHandleW only finds a module already loaded in the test process. It never loads one,
    // so a null result means the library is not mapped.
    HMODULE library = GetModuleHandleW(L"Kernova.dll");
    ASSERT_NE(library, nullptr);
    HRSRC resource = FindResourceW(library, L"KERNOVA_KERNELS", MAKEINTRESOURCEW(10));
    ASSERT_NE(resource, nullptr);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(library, resource)));
    const DWORD size = SizeofResource(library, resource);
    // The size check also guarantees that the four bytes read for the magic value exist.
    ASSERT_GT(size, 1024u);
    uint32_t magic;
    // memcpy reads the first four bytes in host byte order without needing the resource pointer to
    // be aligned for uint32_t.
    std::memcpy(&magic, bytes, sizeof magic);
    EXPECT_EQ(magic, 0xBA55ED50u) << "a fat binary";
    // The name search runs over a std::string built with an explicit size, so zero bytes in the
    // image do not cut it short.
    const std::string image(bytes, size);
    for (const char* kernel : {"Kernel_BuildOctree", "Kernel_InitOctree", "Kernel_UpdateOctree",
                               "Kernel_UpdateVisibleBox", "Kernel_Imaging_VR", "Kernel_Imaging_VE"})
        EXPECT_NE(image.find(kernel), std::string::npos) << kernel;
#endif
}
