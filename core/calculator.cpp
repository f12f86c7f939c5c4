// SPDX-License-Identifier: MIT
#include "calculator.h"

namespace morvel {
namespace {

// The point of an operand is the decimal separator in force, so that typed operands
// convert under any regional setting.
std::u16string Point() { return std::u16string(1, CurrentNumberSettings().DecimalSeparator); }

}  // namespace

// Dispatches through the key table, so rebinding a key is a change to its row there. Whatever a
// handler throws passes straight out to the caller.
void Calculator::Press(Key key) {
    const KeyInfo& info = InfoOf(key);
    switch (info.action) {
        case KeyAction::Entry: EntryKey(info.entryText); break;
        case KeyAction::Backspace: DeleteLast(); break;
        case KeyAction::Clear: ClearOperand(); break;
        case KeyAction::AllClear: ClearAll(); break;
        case KeyAction::Operator: OperatorKey(info.operatorCode); break;
        case KeyAction::Equals: Equals(); break;
        case KeyAction::StayOnTop:
        case KeyAction::None: break;
    }
}

// Must run before any key that renders: DispFormat starts empty, and CurrToPatternText throws
// std::invalid_argument for a pattern other than kDisplayPattern.
void Calculator::FormCreate() {
    s_.InputVal1.clear();
    s_.InputVal2.clear();
    s_.LastResult.clear();
    s_.CalcMode = 0;
    // Slot 0 stays empty so that CalcMode indexes the signs directly.
    s_.ModeSigns = {u"", u"+", u"-", u"*", u"/"};
    s_.DispFormat = std::u16string(kDisplayPattern);
}

std::u16string Calculator::Conv_value(const std::u16string& val) {
    std::u16string& t = CurrentOperand();
    const std::u16string point = Point();
    const std::size_t at = t.find(point);
    // Four decimals are the limit: "1.2345" has 6 - 1 - 1 = 4 code units after the point, so the
    // next key is refused, whichever it is.
    if (at != std::u16string::npos && t.size() - at - 1 >= 4) return u"";
    // A lone "0" takes no second zero. Another digit may follow it: "05" converts to 5 and is
    // shown so.
    if (val == u"0") return t == u"0" ? u"" : u"0";
    if (val == u"000") {
        if (t == u"0") return u"";
        return t.empty() ? u"0" : u"000";
    }
    if (val == u".") {
        if (at != std::u16string::npos) return u"";
        // t refers to the stored operand, so the "0" is in place before the point is appended, and
        // Render finds an integer part to convert.
        if (t.empty()) t = u"0";
        return point;
    }
    return val;
}

void Calculator::NumButtonClick(const std::u16string& str) {
    if (s_.CalcMode == 0) {
        display_.SetCalcSpace(u"");
        // Appended before rendering, so if the conversion throws, the digit that took the operand
        // out of range stays until it is deleted or cleared.
        s_.InputVal1 += str;
        Render(s_.InputVal1);
    } else {
        display_.SetCalcSpace(PendingExpression());
        s_.InputVal2 += str;
        Render(s_.InputVal2);
    }
}

void Calculator::Render(std::u16string& operand) {
    const std::size_t at = operand.find(Point());
    if (at == std::u16string::npos) {
        display_.SetResultDisplay(CurrToPatternText(s_.DispFormat, CurrFromText(operand)));
        return;
    }
    // "000" can overshoot the limit: "1.23" becomes "1.23000" and is cut to "1.2300". The
    // reference makes the cut reach the stored operand.
    if (operand.size() > at + 5) operand.resize(at + 5);  // keep four decimals
    // Only the integer part goes through the pattern, which would drop a trailing point or zeros.
    // "1234.50" thus shows as "1,234.50" while it is being typed.
    const std::u16string shown =
        CurrToPatternText(s_.DispFormat, CurrFromText(operand.substr(0, at))) + operand.substr(at);
    display_.SetResultDisplay(shown);
}

void Calculator::EntryKey(std::u16string_view keyText) {
    NumButtonClick(Conv_value(std::u16string(keyText)));
}

void Calculator::DeleteLast() {
    std::u16string& operand = CurrentOperand();
    if (!operand.empty()) operand.pop_back();
    // An empty operand must not reach Render, since converting empty text raises EConvertError.
    // Otherwise an empty entry appends nothing and just redraws.
    if (operand.empty()) {
        display_.SetResultDisplay(u"");
    } else {
        NumButtonClick(u"");
    }
}

void Calculator::ClearOperand() {
    // CalcMode and the upper line stay, so after "12 + 3" only the 3 is dropped.
    CurrentOperand().clear();
    display_.SetResultDisplay(u"");
}

void Calculator::ClearAll() {
    s_.InputVal1.clear();
    s_.InputVal2.clear();
    s_.CalcMode = 0;
    s_.LastResult.clear();
    display_.SetCalcSpace(u"");
    display_.SetResultDisplay(u"");
}

void Calculator::OperatorKey(int code) {
    // A pending calculation is combined by the operator that was pending, as on any desk
    // calculator; the new one is recorded first so that a fault leaves it pending.
    const int pending = s_.CalcMode;
    s_.CalcMode = code;
    if (s_.InputVal1.empty()) {
        // Equals leaves both operands empty but its result on display, so "12 + 3 =" then "*" goes
        // on from 15. LastResult is used because the displayed text may hold group separators,
        // which do not convert.
        if (!display_.ResultDisplayText().empty()) {
            s_.InputVal1 = s_.LastResult;
            display_.SetResultDisplay(u"");
        } else {
            s_.InputVal1 = u"0";
        }
    } else if (!s_.InputVal2.empty()) {
        // For "2 + 3 *", pending is 1 and InputVal1 becomes "5". If this throws, both operands are
        // still there.
        s_.InputVal1 = CurrToPlainText(CalcResult(s_.InputVal1, pending, s_.InputVal2));
        display_.SetResultDisplay(u"");
        s_.InputVal2.clear();
    } else {
        // Normalizes the typed text, "05." to "5". With an operator already pending, this path
        // just replaces it.
        s_.InputVal1 = CurrToGeneralText(CurrFromText(s_.InputVal1));
        display_.SetResultDisplay(s_.InputVal1);
    }
    s_.LastResult.clear();
    display_.SetCalcSpace(PendingExpression());
}

Currency Calculator::CalcResult(const std::u16string& val1, int mode,
                                const std::u16string& val2) const {
    if (mode < 1 || mode > 4) return Currency{0};
    const Currency a = CurrFromText(val1);
    const Currency b = CurrFromText(val2);
    switch (mode) {
        case 1: return CurrAdd(a, b);
        case 2: return CurrSub(a, b);
        case 3: return CurrMul(a, b);
        default: return CurrDiv(a, b);
    }
}

void Calculator::Equals() {
    Currency r;
    if (s_.CalcMode == 0) {
        if (s_.InputVal1.empty()) s_.InputVal1 = u"0";
        r = CurrFromText(s_.InputVal1);
        display_.SetCalcSpace(s_.InputVal1 + u" = ");
    } else {
        if (s_.InputVal2.empty()) {
            s_.InputVal2 = s_.InputVal1;  // 5 + = is 5 + 5
        } else {
            s_.InputVal2 = CurrToGeneralText(CurrFromText(s_.InputVal2));
        }
        // Computed before anything is cleared, so a division by zero leaves the operands and the
        // mode as they were.
        r = CalcResult(s_.InputVal1, s_.CalcMode, s_.InputVal2);
        // Must precede the resets below, because PendingExpression reads InputVal1 and CalcMode.
        display_.SetCalcSpace(PendingExpression() + u" " + s_.InputVal2 + u" = ");
    }
    // Kept without grouping so that it can be converted again as an operand.
    s_.LastResult = CurrToPlainText(r);
    display_.SetResultDisplay(CurrToPatternText(s_.DispFormat, r));
    s_.InputVal1.clear();
    s_.CalcMode = 0;
    s_.InputVal2.clear();
}

// CalcMode must be within 0..4, as it indexes ModeSigns unchecked.
std::u16string Calculator::PendingExpression() const {
    return s_.InputVal1 + u" " + s_.ModeSigns[static_cast<std::size_t>(s_.CalcMode)];
}

}  // namespace morvel
