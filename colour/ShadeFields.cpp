#include "ShadeFields.h"

#include "base/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace tint {

namespace {

struct TVec3
{
    double x = 0;
    double y = 0;
    double z = 0;
};

TVec3 Normalised(TVec3 v)
{
    const double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / n, v.y / n, v.z / n};
}

double Dot(TVec3 a, TVec3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Screen y runs down, so the upper left is negative x and y; z points at the viewer.
TVec3 Light()
{
    return Normalised({-1.0, -1.1, 1.3});
}

// Ambient light, the diffuse share of the light and a highlight of the given sharpness.
struct TMaterial
{
    double ambient = 0.1;
    double diffuse = 0.85;
    double specular = 0;
    double sharpness = 20;
};

double Shade(TVec3 normal, const TMaterial &m)
{
    const TVec3 light = Light();
    const double lit = std::max(0.0, Dot(normal, light));
    // The highlight follows the half-way vector between the light and the viewer.
    const TVec3 half = Normalised({light.x, light.y, light.z + 1});
    const double shine = std::pow(std::max(0.0, Dot(normal, half)), m.sharpness);
    return m.ambient + m.diffuse * lit + m.specular * shine;
}

qint8 Quantised(double shade)
{
    return qint8(std::clamp(RoundHalfEven(shade * (ShadeLevels - 1)), 0, ShadeLevels - 1));
}

// The surface normal of a height field at a point, from central differences half a pixel apart.
TVec3 NormalOf(const std::function<double(double, double)> &height, double x, double y)
{
    const double dx = height(x + 0.5, y) - height(x - 0.5, y);
    const double dy = height(x, y + 0.5) - height(x, y - 0.5);
    return Normalised({-dx, -dy, 1});
}

// Fills a field from a shader that is asked at every pixel centre; it returns -1 outside the object.
TShadeField Sampled(int side, const std::function<qint8(double, double)> &shader)
{
    TShadeField field {side, side, std::vector<qint8>(std::size_t(side * side), -1)};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            field.levels[std::size_t(y * side + x)] = shader(x + 0.5, y + 0.5);
    }
    return field;
}

double SegmentDistance(double px, double py, std::array<double, 4> s)
{
    const double vx = s[2] - s[0];
    const double vy = s[3] - s[1];
    const double t = std::clamp(((px - s[0]) * vx + (py - s[1]) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    return std::hypot(px - s[0] - t * vx, py - s[1] - t * vy);
}

// The strokes of the sign's letters in a box 2.2 wide and 1 high, as segments x0, y0, x1, y1.
std::vector<std::array<double, 4>> LetterStrokes()
{
    std::vector<std::array<double, 4>> s = {
        {0.0, 0.0, 0.0, 1.0}, {0.6, 0.0, 0.6, 1.0}, {0.0, 0.5, 0.6, 0.5}, // H
        {0.8, 0.0, 0.8, 0.68}, {1.4, 0.0, 1.4, 0.68}, // U, its sides
        {1.6, 0.0, 1.6, 1.0}, {1.6, 0.0, 2.2, 0.0}, {1.6, 0.5, 2.1, 0.5}, {1.6, 1.0, 2.2, 1.0}, // E
    };
    // The bottom of the U, half a circle in eight pieces.
    for (int k = 0; k < 8; ++k) {
        const double a0 = std::numbers::pi * k / 8;
        const double a1 = std::numbers::pi * (k + 1) / 8;
        s.push_back({1.1 - 0.3 * std::cos(a0), 0.68 + 0.32 * std::sin(a0), 1.1 - 0.3 * std::cos(a1),
            0.68 + 0.32 * std::sin(a1)});
    }
    return s;
}

} // namespace

TShadeField SphereField(int side)
{
    const double r = side * 0.42;
    const double cx = side * 0.5;
    const double cy = side * 0.5;
    const TMaterial ball {0.06, 0.86, 0.35, 24};
    // Light thrown back from the ground onto the lower right.
    const TVec3 bounce = Normalised({0.7, 0.8, -0.2});
    return Sampled(side, [&](double x, double y) -> qint8 {
        const double dx = (x - cx) / r;
        const double dy = (y - cy) / r;
        const double rr = dx * dx + dy * dy;
        if (rr > 1)
            return -1;
        const TVec3 n {dx, dy, std::sqrt(1 - rr)};
        const double rim = 0.12 * std::pow(std::max(0.0, Dot(n, bounce)), 2);
        return Quantised(Shade(n, ball) + rim);
    });
}

TShadeField ClothField(int side)
{
    const double left = side * 0.14;
    const double right = side * 0.86;
    const double rodTop = side * 0.06;
    const double rodBottom = side * 0.13;
    const double width = right - left;
    // Depth of the folds towards the viewer, in pixels: three broad folds with finer ones on top,
    // shallow where the cloth is gathered at the rod and deeper towards the hem.
    const auto folds = [=](double x, double y) {
        const double u = (x - left) / width;
        const double v = std::clamp((y - rodBottom) / (side - rodBottom), 0.0, 1.0);
        const double depth = side * (0.025 + 0.075 * v);
        return depth
            * (std::sin(2 * std::numbers::pi * (3.0 * u + 0.15)) * 0.75
                + std::sin(2 * std::numbers::pi * (7.0 * u + 0.3 * v)) * 0.25 * (1 - v));
    };
    const TMaterial fabric {0.12, 0.8, 0.08, 6};
    const TMaterial rod {0.08, 0.8, 0.45, 30};
    return Sampled(side, [&](double x, double y) -> qint8 {
        if (y >= rodTop && y < rodBottom && x >= left - side * 0.06 && x < right + side * 0.06) {
            // The rod is a cylinder across the top.
            const double t = (y - rodTop) / (rodBottom - rodTop) * 2 - 1;
            return Quantised(Shade({0, t, std::sqrt(std::max(0.0, 1 - t * t))}, rod));
        }
        const double hem = side * 0.93 + 0.35 * folds(x, side);
        if (y < rodBottom || y >= hem || x < left || x >= right)
            return -1;
        // The valleys of the folds get less of the light around them.
        const double open = 0.75 + 0.25 * folds(x, y) / (side * 0.1);
        return Quantised(Shade(NormalOf(folds, x, y), fabric) * open);
    });
}

TShadeField SignField(int side)
{
    const double left = side * 0.06;
    const double right = side * 0.94;
    const double top = side * 0.22;
    const double bottom = side * 0.78;
    const double bevel = std::max(2.0, side * 0.05);
    // The letters: 0.3 of the side high, centred on the board, strokes of a rounded profile.
    const double scale = side * 0.3;
    const double ox = side * 0.5 - 1.1 * scale;
    const double oy = side * 0.5 - 0.5 * scale;
    const double stroke = std::max(1.5, side * 0.045);
    const double nail = std::max(1.5, side * 0.03);
    const std::array<std::array<double, 2>, 2> nails {
        {{left + bevel * 2.2, top + bevel * 2.2}, {right - bevel * 2.2, bottom - bevel * 2.2}}};
    const auto strokes = LetterStrokes();
    const auto height = [&](double x, double y) {
        // The bevel rises from the edge to the face of the board.
        const double edge = std::min({x - left, right - x, y - top, bottom - y});
        double h = std::clamp(edge, 0.0, bevel) * 0.9;
        double d = 1e9;
        for (const auto &s : strokes)
            d = std::min(d, SegmentDistance((x - ox) / scale, (y - oy) / scale, s) * scale);
        if (d < stroke)
            h += 1.4 * stroke * std::sqrt(1 - (d / stroke) * (d / stroke));
        for (const auto &n : nails) {
            const double dn = std::hypot(x - n[0], y - n[1]);
            if (dn < nail)
                h += nail * std::sqrt(1 - (dn / nail) * (dn / nail));
        }
        return h;
    };
    const TMaterial board {0.1, 0.75, 0.15, 12};
    return Sampled(side, [&](double x, double y) -> qint8 {
        if (x < left || x >= right || y < top || y >= bottom)
            return -1;
        // A faint grain across the face.
        const double grain = 0.03 * std::sin(y * 1.7 + 2.5 * std::sin(x * 0.09));
        return Quantised(Shade(NormalOf(height, x, y), board) + grain);
    });
}

} // namespace tint
