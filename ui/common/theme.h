#pragma once

class QApplication;

namespace Common {

// Colours of the one dark theme, for code that paints by hand.
namespace Colors {
inline constexpr char kPage[] = "#020618";
inline constexpr char kText[] = "#f1f5f9";
inline constexpr char kMuted[] = "#94a3b8";
inline constexpr char kSidebar[] = "#0a0a0f";
inline constexpr char kAccent[] = "#3b82f6";
inline constexpr char kAccentText[] = "#60a5fa";
inline constexpr char kPrimary[] = "#155dfc";
inline constexpr char kDanger[] = "#f87171";
inline constexpr char kSurface[] = "#0f172a";
inline constexpr char kBorder[] = "#1e293b";
} // namespace Colors

// Registers the embedded Inter and Manrope faces and applies the embedded
// style sheet and palette. Missing faces fall back to the system sans-serif.
void applyTheme(QApplication &app);

} // namespace Common
