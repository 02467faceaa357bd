#pragma once

// Starts GDI+ once per process (it stays up until the process ends); false when it cannot.
bool StartGdiplus();
