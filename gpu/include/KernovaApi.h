/*
 * Marks exported symbols: DLL export when building, import otherwise, default visibility
 * elsewhere.
 */
#pragma once

#if defined(_WIN32)
#  if defined(KERNOVA_BUILD)
#    define KERNOVA_API __declspec(dllexport)
#  else
#    define KERNOVA_API __declspec(dllimport)
#  endif
#else
#  define KERNOVA_API __attribute__((visibility("default")))
#endif
