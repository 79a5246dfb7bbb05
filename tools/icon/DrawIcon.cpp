// draw-icon: draws the game's mark (a bike in a wheelie on a tilted line, over a dusk sky) as
// PNGs at the sizes desktops ask for, into OUTDIR/tiltline-<size>.png. The packaged icons are its
// output, committed; run it again (`cmake --build BUILD --target icons`) after changing the mark.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Vec {
    double x, y;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double length(Vec a) { return std::sqrt(dot(a, a)); }

struct Colour {
    double r, g, b, a;
};
Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Distances (negative inside) to the shapes the mark is made of; the picture is the unit square, y up.
double segment(Vec p, Vec a, Vec b, double halfWidth) {
    const Vec ab = b - a;
    const double t = std::clamp(dot(p - a, ab) / dot(ab, ab), 0.0, 1.0);
    return length(p - (a + t * ab)) - halfWidth;
}
double ring(Vec p, Vec centre, double radius, double halfWidth) {
    return std::abs(length(p - centre) - radius) - halfWidth;
}
double disc(Vec p, Vec centre, double radius) { return length(p - centre) - radius; }
double roundedSquare(Vec p, double corner) {
    const Vec q{std::abs(p.x - 0.5) - (0.5 - corner), std::abs(p.y - 0.5) - (0.5 - corner)};
    return length({std::max(q.x, 0.0), std::max(q.y, 0.0)}) + std::min(std::max(q.x, q.y), 0.0) - corner;
}

// The mark's colour at point p of the unit square.
Colour mark(Vec p) {
    const Colour clear{0, 0, 0, 0};
    if (roundedSquare(p, 0.18) > 0) return clear;
    Colour c = mix(Colour{0.96, 0.55, 0.24, 1}, Colour{0.11, 0.16, 0.31, 1}, std::clamp(p.y * 1.15, 0.0, 1.0));

    // The tilted line: ground below it, a bright edge on it.
    const Vec from{0, 0.20}, to{1, 0.44};
    const double rise = (to.y - from.y) / (to.x - from.x);
    const double lineY = from.y + rise * p.x;
    const double edge = std::abs(p.y - lineY) * std::cos(std::atan(rise));
    if (p.y < lineY) c = Colour{0.13, 0.14, 0.17, 1};
    if (edge < 0.022) c = Colour{1.0, 0.82, 0.25, 1};

    // The bike on its back wheel, its nose 24 degrees above the line, the rider leaning into it.
    const double slope = std::atan(rise);
    const Vec normal{-std::sin(slope), std::cos(slope)};
    const double wheel = 0.13;
    const Vec rear = Vec{0.27, from.y + rise * 0.27} + (wheel + 0.02) * normal;
    const double pitch = slope + 24.0 * M_PI / 180.0;
    const Vec u{std::cos(pitch), std::sin(pitch)}, n{-std::sin(pitch), std::cos(pitch)};
    const Vec front = rear + 0.42 * u;
    const Vec pivot = rear + 0.17 * u + 0.06 * n, head = rear + 0.33 * u + 0.17 * n, seat = rear + 0.10 * u + 0.14 * n;
    const Vec hip = seat + Vec{0.02, 0.03}, shoulder = hip + Vec{0.09, 0.15}, helmet = shoulder + Vec{0.04, 0.09};
    const Vec bar = head + 0.03 * n, foot = pivot + 0.02 * u - 0.01 * n, knee = hip + Vec{0.11, -0.01};

    const Colour tyre{0.97, 0.97, 0.97, 1}, frame{0.90, 0.22, 0.27, 1}, rider{0.07, 0.08, 0.10, 1};
    double d = std::min(ring(p, rear, wheel - 0.03, 0.03), ring(p, front, wheel - 0.03, 0.03));
    if (d < 0) c = tyre;
    d = std::min({segment(p, rear, pivot, 0.026), segment(p, pivot, head, 0.04), segment(p, seat, head, 0.035),
                  segment(p, head, front, 0.022)});
    if (d < 0) c = frame;
    d = std::min({segment(p, hip, shoulder, 0.045), segment(p, shoulder, bar, 0.022), segment(p, hip, knee, 0.035),
                  segment(p, knee, foot, 0.028), disc(p, helmet, 0.07)});
    if (d < 0) c = rider;
    return c;
}

// The mark at `size` pixels, each pixel the mean of 8 x 8 samples.
std::vector<unsigned char> draw(int size) {
    constexpr int kSamples = 8;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Vec p{(x + (sx + 0.5) / kSamples) / size, 1.0 - (y + (sy + 0.5) / kSamples) / size};
                    const Colour c = mark(p);
                    sum[0] += c.r * c.a, sum[1] += c.g * c.a, sum[2] += c.b * c.a, sum[3] += c.a;
                }
            unsigned char* out = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            const double alpha = sum[3] / (kSamples * kSamples);
            for (int i = 0; i < 3; ++i)
                out[i] = static_cast<unsigned char>(std::lround(alpha > 0 ? 255.0 * sum[i] / sum[3] : 0.0));
            out[3] = static_cast<unsigned char>(std::lround(255.0 * alpha));
        }
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-icon OUTDIR (writes OUTDIR/tiltline-<size>.png)\n");
        return 2;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string path = std::string(argv[1]) + "/tiltline-" + std::to_string(size) + ".png";
        const std::vector<unsigned char> pixels = draw(size);
        if (!stbi_write_png(path.c_str(), size, size, 4, pixels.data(), size * 4)) {
            std::fprintf(stderr, "draw-icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
