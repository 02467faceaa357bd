/*
 * Exports the engine's classes when SOLIDRA_BUILD is defined, imports them otherwise; default
 * visibility outside Windows.
 */
#pragma once

#if defined(_WIN32)
#  if defined(SOLIDRA_BUILD)
#    define SOLIDRA_API __declspec(dllexport)
#  else
#    define SOLIDRA_API __declspec(dllimport)
#  endif
#else
#  define SOLIDRA_API __attribute__((visibility("default")))
#endif
