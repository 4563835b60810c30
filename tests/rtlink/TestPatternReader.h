#pragma once

#include "vz8capture.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Reads the picture number off a received BGR24 picture of the test-pattern camera, by
// comparing each of its eight digit cells with the digits the pattern draws, and checks
// the whole picture against the pattern of that number.
class TestPatternReader
{
public:
    // Mean luma difference to the pattern up to which a picture counts as the pattern;
    // coding at a low rate blurs the moving ramp a little, a wrong picture is far off.
    static constexpr double maxMeanDifference = 20;

    TestPatternReader(int width, int height) : m_width(width), m_height(height)
    {
        for (unsigned digit = 0; digit < 10; ++digit)
            m_digitPlanes.push_back(lumaOfPattern(digit * 11111111u)); // the digit everywhere
    }

    // The picture number, or -1 when the picture is not the test pattern.
    long read(const unsigned char *bgr) const
    {
        const std::vector<int> luma = lumaOf(bgr, m_height);
        const unsigned number = digits(luma);
        return meanDifference(luma, lumaOfPattern(number)) <= maxMeanDifference ? long(number) : -1;
    }

    // The picture number from its digits alone, unchecked: also for a pattern that the
    // sender scaled to this size, whose ramp no longer matches, and cheap enough for a
    // measurement that must not take the processor it measures.
    long readDigits(const unsigned char *bgr) const
    {
        return long(digits(lumaOf(bgr, std::min(m_height, cell() * 9))));
    }

private:
    int cell() const { return std::max(1, std::min(m_width / 64, m_height / 24)); }

    std::vector<int> lumaOfPattern(unsigned number) const
    {
        std::vector<unsigned char> i420(size_t(m_width) * m_height * 3 / 2 + m_width + m_height + 2);
        vz8capture_test_pattern(number, m_width, m_height, i420.data());
        return std::vector<int>(i420.begin(), i420.begin() + m_width * m_height);
    }

    unsigned digits(const std::vector<int> &luma) const
    {
        unsigned number = 0;
        for (int position = 0; position < 8; ++position)
            number = number * 10 + bestDigit(luma, position);
        return number;
    }

    // Video-range luma of each pixel of the first `rows` rows (the decoder's conversion
    // reversed, approximately).
    std::vector<int> lumaOf(const unsigned char *bgr, int rows) const
    {
        std::vector<int> luma(size_t(m_width) * rows);
        for (size_t i = 0; i < luma.size(); ++i) {
            const unsigned char *p = bgr + 3 * i;
            luma[i] = 16 + (25 * p[0] + 129 * p[1] + 66 * p[2] + 128) / 256;
        }
        return luma;
    }

    unsigned bestDigit(const std::vector<int> &luma, int position) const
    {
        const int c = cell(), left = c + position * c * 5;
        unsigned best = 0;
        long bestSum = -1;
        for (unsigned digit = 0; digit < 10; ++digit) {
            long sum = 0;
            for (int y = c; y < c * 8 && y < m_height; ++y)
                for (int x = left; x < left + c * 4 && x < m_width; ++x)
                    sum += std::abs(luma[size_t(y) * m_width + x] - m_digitPlanes[digit][size_t(y) * m_width + x]);
            if (bestSum < 0 || sum < bestSum) {
                bestSum = sum;
                best = digit;
            }
        }
        return best;
    }

    static double meanDifference(const std::vector<int> &a, const std::vector<int> &b)
    {
        double sum = 0;
        for (size_t i = 0; i < a.size(); ++i)
            sum += std::abs(a[i] - b[i]);
        return a.empty() ? 255 : sum / double(a.size());
    }

    const int m_width;
    const int m_height;
    std::vector<std::vector<int>> m_digitPlanes;
};
