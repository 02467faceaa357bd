/*
 * Exports the symbols when IMAGORA_BUILD is defined, otherwise imports them.
 */
#pragma once

#if defined(IMAGORA_BUILD)
#  define IMAGORA_API __declspec(dllexport)
#else
#  define IMAGORA_API __declspec(dllimport)
#endif
