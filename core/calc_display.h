// SPDX-License-Identifier: MIT
#pragma once
// The calculator's only way to the two display lines. The window implements it; without a
// window, PlainDisplay keeps the two texts.
#include <string>

namespace morvel {

class CalcDisplay {
public:
    virtual ~CalcDisplay() = default;
    virtual void SetCalcSpace(const std::u16string& text) = 0;
    virtual void SetResultDisplay(const std::u16string& text) = 0;
    // Exactly the text set last; empty before the first set.
    virtual std::u16string ResultDisplayText() const = 0;
};

class PlainDisplay final : public CalcDisplay {
public:
    void SetCalcSpace(const std::u16string& text) override { calcSpace = text; }
    void SetResultDisplay(const std::u16string& text) override { resultDisplay = text; }
    std::u16string ResultDisplayText() const override { return resultDisplay; }

    std::u16string calcSpace;
    std::u16string resultDisplay;
};

}  // namespace morvel
