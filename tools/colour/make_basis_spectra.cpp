// Computes the seven RGB basis spectra (white, cyan, magenta, yellow, red, green, blue) for the renderer's own
// colour tables: the transfer tables the colour kernels build from the CIE 1931 matching table, the renderer's
// RGB colour space (sRGB primaries, equal-energy white) balanced so that the flat spectrum is white, and the 32
// basis bins the lifting reads (kBasisBinEdges). Red, green and blue share out the flat spectrum bin by bin:
// first a smooth split (entropy-regularised least cost, solved for its multipliers by Newton's method), then
// purified: the least squared leak of the products red^2, green^2, red x green (and, weighed less, blue's) into
// the channels they should not have, with each colour reproduced and every spectrum in [0, 1]. White is flat
// and each secondary the complement of a primary. Prints the bin edges and the table for
// render/src/kernel/KernelConstantTables.cpp, then each spectrum's range, its residual and the colour of its
// square and fourth power (what two and four bounces between walls of that colour leave), and the colour of
// the products of two and three primaries.
//   make_basis_spectra [--edges e0,e1,...,e32] [--search] [temperature]
// --edges tries other bins (33 edges in nm on the 2 nm grid, 380 to 720); --search moves the inner edges by
// 2 or 4 nm while the leaks fall and prints the best edges found (minutes).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/kernel/KernelConstantTables.h"
#include "foundation/Color.h"
#include "spectral/SpectralTables.h"

using namespace Veltra;
using namespace Veltra::kernels;

namespace {

constexpr int kBins = static_cast<int>(kBasisSpectrumEntries);
// The temperature of the entropy term against the cost that keeps each primary in its part of the range: lower
// gives sharper edges between the primaries.
constexpr double kTemperature = 0.01;
using Spectrum = std::array<double, kBins>;
using Rows = std::array<Spectrum, 3>;
using Edges = std::array<double, kBins + 1>;

// rgb = rows . x for a basis spectrum x: each transfer bin's weight times the length of its overlap with each
// basis bin, through the colour space's matrix.
Rows responseRows(const float* const transfer[3], const float (&matrix)[3][3], const Edges& edges) {
    Rows xyz{};
    for (uint32_t i = 0; i < kTransferEntries; ++i) {
        const double lo = kVisibleMinWavelength + i * double(kTransferBinWidth), hi = lo + kTransferBinWidth;
        for (int k = 0; k < kBins; ++k) {
            const double blo = edges[k], bhi = edges[k + 1];
            const double overlap = std::min(hi, bhi) - std::max(lo, blo);
            if (overlap <= 0.0) continue;
            for (int c = 0; c < 3; ++c) xyz[c][k] += transfer[c][i] * overlap;
        }
    }
    Rows rgb{};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < kBins; ++k)
            for (int c = 0; c < 3; ++c) rgb[r][k] += matrix[r][c] * xyz[c][k];
    return rgb;
}

// Solves the dense system a x = b in place by Gaussian elimination with partial pivoting.
bool solve(std::vector<std::vector<double>>& a, std::vector<double>& b) {
    const size_t n = b.size();
    for (size_t col = 0; col < n; ++col) {
        size_t pivot = col;
        for (size_t r = col + 1; r < n; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-14) return false;
        std::swap(a[pivot], a[col]);
        std::swap(b[pivot], b[col]);
        for (size_t r = col + 1; r < n; ++r) {
            const double f = a[r][col] / a[col][col];
            for (size_t c = col; c < n; ++c) a[r][c] -= f * a[col][c];
            b[r] -= f * b[col];
        }
    }
    for (size_t r = n; r-- > 0;) {
        for (size_t c = r + 1; c < n; ++c) b[r] -= a[r][c] * b[c];
        b[r] /= a[r][r];
    }
    return true;
}

// The problem one primary's spectrum solves: least sum cost[k] x[k] + t * sum (x ln x + (u - x) ln(u - x))
// over 0 <= x[k] <= upper[k] = u with rows . x = target. The cost draws the spectrum towards its own part of the
// visible range; the entropy term, of temperature t, keeps it smooth and strictly inside its bounds. Its
// solution is x[k] = u[k] / (1 + exp((cost[k] + sum_c mu[c] rows[c][k]) / t)) for the three multipliers mu of
// the colour, which Newton's method finds.
struct SpectrumProblem {
    std::array<double, 3> target{};
    Spectrum cost{};
    Spectrum upper{};
    double temperature = 0.05;
};

Spectrum spectrumFor(const Rows& rows, const SpectrumProblem& problem, const std::array<double, 3>& mu,
                     Spectrum* slope = nullptr) {
    Spectrum x;
    for (int k = 0; k < kBins; ++k) {
        const double z = (problem.cost[k] + mu[0] * rows[0][k] + mu[1] * rows[1][k] + mu[2] * rows[2][k]) /
                         problem.temperature;
        const double s = 1.0 / (1.0 + std::exp(std::clamp(z, -700.0, 700.0)));
        x[k] = problem.upper[k] * s;
        // d x[k] / d mu[c] = -slope[k] rows[c][k].
        if (slope) (*slope)[k] = problem.upper[k] * s * (1.0 - s) / problem.temperature;
    }
    return x;
}

std::array<double, 3> rgbOf(const Rows& rows, const Spectrum& x);

// Newton's method on the multipliers from `mu`; false when the colour is not reached.
bool solveMultipliers(const Rows& rows, const SpectrumProblem& problem, std::array<double, 3>& mu) {
    auto residual = [&](const std::array<double, 3>& m) {
        const std::array<double, 3> c = rgbOf(rows, spectrumFor(rows, problem, m));
        return std::array<double, 3>{c[0] - problem.target[0], c[1] - problem.target[1], c[2] - problem.target[2]};
    };
    auto norm = [](const std::array<double, 3>& r) { return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]); };
    std::array<double, 3> r = residual(mu);
    for (int iteration = 0; iteration < 200 && norm(r) > 1e-13; ++iteration) {
        Spectrum slope;
        spectrumFor(rows, problem, mu, &slope);
        // J = -rows diag(slope) rows^T; the step solves J d = -r.
        std::vector<std::vector<double>> j(3, std::vector<double>(3, 0.0));
        for (int c = 0; c < 3; ++c)
            for (int d = 0; d < 3; ++d)
                for (int k = 0; k < kBins; ++k) j[c][d] -= rows[c][k] * slope[k] * rows[d][k];
        std::vector<double> step = {-r[0], -r[1], -r[2]};
        if (!solve(j, step)) return false;
        // Halve the step until the residual falls.
        double length = 1.0;
        bool fell = false;
        for (int tries = 0; tries < 60 && !fell; ++tries, length *= 0.5) {
            const std::array<double, 3> next = {mu[0] + length * step[0], mu[1] + length * step[1],
                                                mu[2] + length * step[2]};
            const std::array<double, 3> nr = residual(next);
            if (norm(nr) < norm(r)) mu = next, r = nr, fell = true;
        }
        if (!fell) break;
    }
    return norm(r) <= 1e-10;
}

// From a high temperature, where the spectrum is nearly flat and Newton's method starts easily, down to the
// problem's own, each step starting from the multipliers of the last.
Spectrum solveSpectrum(const Rows& rows, const SpectrumProblem& problem) {
    std::array<double, 3> mu{};
    SpectrumProblem step = problem;
    for (double t = 10.0; ; t = std::max(problem.temperature, t * 0.8)) {
        step.temperature = t;
        if (!solveMultipliers(rows, step, mu)) {
            std::fprintf(stderr, "the colour (%g %g %g) was not reached at temperature %g\n", problem.target[0],
                         problem.target[1], problem.target[2], t);
            break;
        }
        if (t == problem.temperature) break;
    }
    return spectrumFor(rows, problem, mu);
}

std::array<double, 3> rgbOf(const Rows& rows, const Spectrum& x) {
    std::array<double, 3> c{};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < kBins; ++k) c[r] += rows[r][k] * x[k];
    return c;
}


// The three primaries as the purification sees them: red and green its variables, blue what they leave.
struct Primaries {
    Spectrum red{}, green{};
    Spectrum blue() const {
        Spectrum b;
        for (int k = 0; k < kBins; ++k) b[k] = 1.0 - red[k] - green[k];
        return b;
    }
};

// Light passed between two walls: the product of two primaries (0 red, 1 green, 2 blue), whose channels other
// than the ones both have should stay zero. Blue's products count less: the saturated boxes use red and green.
struct Product {
    int a, b;
    double weight;
};
constexpr Product kProducts[] = {{0, 0, 1.0}, {1, 1, 1.0}, {0, 1, 1.0}, {2, 2, 0.25}, {0, 2, 0.25}, {1, 2, 0.25}};

// The purification's objective: the squared leaks of the products' zero channels, plus the squared distance of
// each primary's colour from its target times `penalty` and the multipliers' term (an augmented Lagrangian).
// With `gradient`, also its derivatives by red and green.
double purityObjective(const Rows& rows, const Primaries& p, const std::array<double, 6>& multipliers,
                       double penalty, Primaries* gradient, double* leak = nullptr) {
    const Spectrum blue = p.blue();
    const Spectrum* s[3] = {&p.red, &p.green, &blue};
    Spectrum d[3] = {};  // d objective / d primary
    double value = 0.0, leakSum = 0.0;
    for (const Product& product : kProducts) {
        for (int c = 0; c < 3; ++c) {
            if (c == product.a && c == product.b) continue;  // the channel the product keeps
            double l = 0.0;
            for (int k = 0; k < kBins; ++k) l += rows[c][k] * (*s[product.a])[k] * (*s[product.b])[k];
            value += product.weight * l * l;
            leakSum += product.weight * l * l;
            if (!gradient) continue;
            for (int k = 0; k < kBins; ++k) {
                d[product.a][k] += 2.0 * product.weight * l * rows[c][k] * (*s[product.b])[k];
                d[product.b][k] += 2.0 * product.weight * l * rows[c][k] * (*s[product.a])[k];
            }
        }
    }
    for (int primary = 0; primary < 2; ++primary) {
        for (int c = 0; c < 3; ++c) {
            double h = -(c == primary ? 1.0 : 0.0);
            for (int k = 0; k < kBins; ++k) h += rows[c][k] * (*s[primary])[k];
            const double m = multipliers[primary * 3 + c];
            value += m * h + 0.5 * penalty * h * h;
            if (gradient)
                for (int k = 0; k < kBins; ++k) d[primary][k] += (m + penalty * h) * rows[c][k];
        }
    }
    if (gradient)
        for (int k = 0; k < kBins; ++k) {
            gradient->red[k] = d[0][k] - d[2][k];
            gradient->green[k] = d[1][k] - d[2][k];
        }
    if (leak) *leak = leakSum;
    return value;
}

// The nearest point to (r, g) with r, g >= 0 and r + g <= 1.
void projectToSimplex(double& r, double& g) {
    if (r >= 0.0 && g >= 0.0 && r + g <= 1.0) return;
    auto onSegment = [](double px, double py, double ax, double ay, double bx, double by, double& qx, double& qy) {
        const double dx = bx - ax, dy = by - ay;
        const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        qx = ax + t * dx, qy = ay + t * dy;
        return (px - qx) * (px - qx) + (py - qy) * (py - qy);
    };
    double best = 1e300, br = 0.0, bg = 0.0, qx, qy;
    const double corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (int e = 0; e < 3; ++e) {
        const double d = onSegment(r, g, corners[e][0], corners[e][1], corners[(e + 1) % 3][0],
                                   corners[(e + 1) % 3][1], qx, qy);
        if (d < best) best = d, br = qx, bg = qy;
    }
    r = br, g = bg;
}

// Holds down what light passed between walls of the primaries leaks into the channels it should not have:
// least sum of the products' squared zero-channel leaks over red and green in [0, 1] with red + green <= 1
// (blue, the rest, in [0, 1] too) and each colour reproduced, by projected gradient descent on an augmented
// Lagrangian, from `start`. Fractions of a bin are what leaks (x^2 < x unless x is 0 or 1), so the result is
// nearly whole bins, with the few fractions needed for the colours placed where the leaks cancel.
Primaries purify(const Rows& rows, Primaries p) {
    std::array<double, 6> multipliers{};
    double penalty = 10.0;
    auto colourError = [&](const Primaries& q) {
        double e = 0.0;
        const Spectrum* s[2] = {&q.red, &q.green};
        for (int primary = 0; primary < 2; ++primary)
            for (int c = 0; c < 3; ++c) {
                double h = -(c == primary ? 1.0 : 0.0);
                for (int k = 0; k < kBins; ++k) h += rows[c][k] * (*s[primary])[k];
                e = std::max(e, std::fabs(h));
            }
        return e;
    };
    double lastError = colourError(p);
    for (int outer = 0; outer < 40; ++outer) {
        double step = 1.0;
        for (int iteration = 0; iteration < 200000; ++iteration) {
            Primaries g;
            const double f = purityObjective(rows, p, multipliers, penalty, &g);
            // Backtracking along the projected gradient.
            bool moved = false;
            for (int tries = 0; tries < 60; ++tries) {
                Primaries q = p;
                double change = 0.0;
                for (int k = 0; k < kBins; ++k) {
                    q.red[k] -= step * g.red[k], q.green[k] -= step * g.green[k];
                    projectToSimplex(q.red[k], q.green[k]);
                    change += (q.red[k] - p.red[k]) * g.red[k] + (q.green[k] - p.green[k]) * g.green[k];
                }
                const double fq = purityObjective(rows, q, multipliers, penalty, nullptr);
                if (fq <= f + 1e-4 * change) {
                    moved = change < -1e-22;
                    p = q;
                    step *= 2.0;
                    break;
                }
                step *= 0.5;
            }
            if (!moved) break;
        }
        const Spectrum* s[2] = {&p.red, &p.green};
        for (int primary = 0; primary < 2; ++primary)
            for (int c = 0; c < 3; ++c) {
                double h = -(c == primary ? 1.0 : 0.0);
                for (int k = 0; k < kBins; ++k) h += rows[c][k] * (*s[primary])[k];
                multipliers[primary * 3 + c] += penalty * h;
            }
        const double error = colourError(p);
        if (error < 1e-9) break;
        if (error > 0.25 * lastError) penalty *= 4.0;
        lastError = error;
    }
    return p;
}

// The squared zero-channel leaks of the products (the purification's objective without its constraint terms),
// or infinity when the colours are not reproduced.
double leakOf(const Rows& rows, const Primaries& p) {
    double leak = 0.0;
    purityObjective(rows, p, {}, 0.0, nullptr, &leak);
    const Spectrum* s[2] = {&p.red, &p.green};
    for (int primary = 0; primary < 2; ++primary)
        for (int c = 0; c < 3; ++c) {
            double h = -(c == primary ? 1.0 : 0.0);
            for (int k = 0; k < kBins; ++k) h += rows[c][k] * (*s[primary])[k];
            if (std::fabs(h) > 1e-6) return INFINITY;
        }
    return leak;
}

// Red and green for the bins `edges`: red the least-cost split towards the long end, green towards 545 nm
// within what red leaves (smooth, entropy-regularised), then purified.
Primaries primariesFor(const Rows& rows, const Edges& edges, double temperature) {
    auto centreCost = [&edges](double centre) {
        Spectrum cost;
        for (int k = 0; k < kBins; ++k) {
            const double d = (0.5 * (edges[k] + edges[k + 1]) - centre) / 100.0;
            cost[k] = d * d;
        }
        return cost;
    };
    SpectrumProblem red{{1, 0, 0}, centreCost(kVisibleMaxWavelength), {}, temperature};
    red.upper.fill(1.0);
    Primaries start;
    start.red = solveSpectrum(rows, red);
    SpectrumProblem green{{0, 1, 0}, centreCost(545.0), {}, temperature};
    for (int k = 0; k < kBins; ++k) green.upper[k] = 1.0 - start.red[k];
    start.green = solveSpectrum(rows, green);
    // Red must cancel the negative blue response of its own band with light from the short end: beside the
    // smooth start, try starts where red owns the first bins whole, and keep the purest result.
    Primaries best = purify(rows, start);
    double bestLeak = leakOf(rows, best);
    for (int owned = 1; owned <= 4; ++owned) {
        Primaries other = start;
        for (int k = 0; k < owned; ++k) other.red[k] = 1.0, other.green[k] = 0.0;
        const Primaries p = purify(rows, other);
        const double leak = leakOf(rows, p);
        if (leak < bestLeak) best = p, bestLeak = leak;
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    // The temperature of the smooth start may be given, and other bin edges to try; by default the bins the
    // renderer has.
    double temperature = kTemperature;
    Edges edges;
    for (int k = 0; k <= kBins; ++k) edges[k] = kBasisBinEdges[k];
    bool search = false;
    for (int a = 1; a < argc; ++a) {
        if (std::string(argv[a]) == "--edges" && a + 1 < argc) {
            const char* text = argv[++a];
            for (int k = 0; k <= kBins; ++k) {
                char* end = nullptr;
                edges[k] = std::strtod(text, &end);
                if (end == text) {
                    std::fprintf(stderr, "--edges needs %d numbers separated by commas\n", kBins + 1);
                    return 2;
                }
                text = *end == ',' ? end + 1 : end;
            }
        } else if (std::string(argv[a]) == "--search") {
            search = true;
        } else {
            temperature = std::atof(argv[a]);
        }
    }
    const KernelConstantTables& constants = kernelConstantTables();
    std::array<std::array<float, kTransferEntries>, 3> transfer{};
    buildTransferTables(constants.colorMatching.data(), transfer[0].data(), transfer[1].data(), transfer[2].data());
    const float* t[3] = {transfer[0].data(), transfer[1].data(), transfer[2].data()};
    const RgbColorSpace renderSpace(6);
    float matrix[3][3];
    whiteBalancedXyzToRgb(renderSpace.matrix, matrix);
    const std::array<double, 3> flat = flatSpectrumXyz(constants);
    float unbalanced[3];
    for (int r = 0; r < 3; ++r)
        unbalanced[r] = float(renderSpace.matrix[r][0] * flat[0] + renderSpace.matrix[r][1] * flat[1] +
                              renderSpace.matrix[r][2] * flat[2]);
    std::fprintf(stderr, "flat spectrum XYZ (%.5f %.5f %.5f), RGB without balance (%.5f %.5f %.5f)\n", flat[0],
                 flat[1], flat[2], unbalanced[0], unbalanced[1], unbalanced[2]);

    const char* names[7] = {"white", "cyan", "magenta", "yellow", "red", "green", "blue"};
    const std::array<double, 3> targets[7] = {{1, 1, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Red, green and blue split the visible range between them (red and green solved in turn, blue what they
    // leave), so that together they make the flat spectrum and each bin belongs to one of them but for the few
    // bins of their edges: light passed on between two walls of different primaries keeps almost nothing. The
    // white spectrum is the flat one and each secondary the complement of a primary, so all seven reproduce
    // their colours exactly once red and green do.
    Rows rows = responseRows(t, matrix, edges);
    Primaries pure = primariesFor(rows, edges, temperature);
    if (search) {
        // Moves one inner edge at a time by a transfer bin or two while the leaks fall.
        double best = leakOf(rows, pure);
        for (bool improved = true; improved;) {
            improved = false;
            for (int k = 1; k < kBins; ++k)
                for (double delta : {-2.0, 2.0, -4.0, 4.0}) {
                    Edges trial = edges;
                    trial[k] += delta;
                    if (trial[k] <= trial[k - 1] || trial[k] >= trial[k + 1]) continue;
                    const Rows trialRows = responseRows(t, matrix, trial);
                    const Primaries p = primariesFor(trialRows, trial, temperature);
                    const double leak = leakOf(trialRows, p);
                    if (leak < best * 0.999) {
                        best = leak, edges = trial, rows = trialRows, pure = p, improved = true;
                        std::fprintf(stderr, "leak %.3e with edge %d at %g\n", leak, k, trial[k]);
                    }
                }
        }
    }
    Spectrum basis[7];
    basis[4] = pure.red, basis[5] = pure.green;
    for (int k = 0; k < kBins; ++k) {
        basis[6][k] = std::max(0.0, 1.0 - basis[4][k] - basis[5][k]);
        basis[0][k] = 1.0;
        basis[1][k] = 1.0 - basis[4][k];
        basis[2][k] = 1.0 - basis[5][k];
        basis[3][k] = 1.0 - basis[6][k];
    }

    std::printf("edges");
    for (int k = 0; k <= kBins; ++k) std::printf("%s%g", k ? "," : " ", edges[k]);
    std::printf("\n");
    std::printf("constexpr float kBasisSpectra[7][%d] = {\n", kBins);
    for (int s = 0; s < 7; ++s) {
        std::printf("    // %s\n    {", names[s]);
        for (int k = 0; k < kBins; ++k)
            std::printf("%s%.6ff", k == 0 ? "" : (k % 8 == 0 ? ",\n     " : ", "), basis[s][k]);
        std::printf("},\n");
    }
    std::printf("};\n\n");
    for (int s = 0; s < 7; ++s) {
        const std::array<double, 3> once = rgbOf(rows, basis[s]);
        Spectrum squared, fourth;
        double lo = 1.0, hi = 0.0;
        for (int k = 0; k < kBins; ++k) {
            squared[k] = basis[s][k] * basis[s][k];
            fourth[k] = squared[k] * squared[k];
            lo = std::min(lo, basis[s][k]), hi = std::max(hi, basis[s][k]);
        }
        const std::array<double, 3> twice = rgbOf(rows, squared), four = rgbOf(rows, fourth);
        std::printf("%-8s range [%.4f, %.4f] rgb (%+.2e %+.2e %+.2e) off; squared (%.4f %.4f %.4f); fourth power "
                    "(%.4f %.4f %.4f)\n",
                    names[s], lo, hi, once[0] - targets[s][0], once[1] - targets[s][1], once[2] - targets[s][2],
                    twice[0], twice[1], twice[2], four[0], four[1], four[2]);
    }
    // Light passed between walls of two primaries: the colour of their product.
    const int pairs[3][2] = {{4, 5}, {4, 6}, {5, 6}};
    for (const auto& pair : pairs) {
        Spectrum product;
        for (int k = 0; k < kBins; ++k) product[k] = basis[pair[0]][k] * basis[pair[1]][k];
        const std::array<double, 3> c = rgbOf(rows, product);
        std::printf("%s x %s: (%+.4f %+.4f %+.4f)\n", names[pair[0]], names[pair[1]], c[0], c[1], c[2]);
    }
    // Three walls: a primary twice and the other once.
    const int triples[2][3] = {{4, 4, 5}, {4, 5, 5}};
    for (const auto& triple : triples) {
        Spectrum product;
        for (int k = 0; k < kBins; ++k) product[k] = basis[triple[0]][k] * basis[triple[1]][k] * basis[triple[2]][k];
        const std::array<double, 3> c = rgbOf(rows, product);
        std::printf("%s x %s x %s: (%+.4f %+.4f %+.4f)\n", names[triple[0]], names[triple[1]], names[triple[2]], c[0],
                    c[1], c[2]);
    }
    return 0;
}
