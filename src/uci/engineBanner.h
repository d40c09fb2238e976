// The version banner of each deliverable, which "uci" prints as the engine's
// name. A native build names its own word size.
#pragma once

#include <string>

#if defined(VELTRIN_FLAVOUR_WIN64)
inline constexpr const char* ENGINE_BANNER = "Veltrin 1.01 RW 64-bit";
#elif defined(VELTRIN_FLAVOUR_WIN32)
inline constexpr const char* ENGINE_BANNER = "Veltrin 1.01 RW 32-bit";
#elif defined(VELTRIN_FLAVOUR_ARM)
inline constexpr const char* ENGINE_BANNER = "Veltrin 1.01 32-bit";
#else
inline constexpr const char* ENGINE_BANNER =
    sizeof(void*) == 8 ? "Veltrin 1.01 RW 64-bit" : "Veltrin 1.01 RW 32-bit";
#endif

// The banner as text, for the "uci" reply.
inline const std::string engineName = ENGINE_BANNER;
