#pragma once
// The program's name towards the web services, and its version.
constexpr char kProgramName[] = "Viewer";
constexpr char kProgramVersion[] = "1.7.1";
