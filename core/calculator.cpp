#include "calculator.h"

namespace morvel {
namespace {

// The point of an operand is the decimal separator in force, so that typed operands
// convert under any regional setting.
std::u16string Point() { return std::u16string(1, CurrentNumberSettings().DecimalSeparator); }

}  // namespace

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

void Calculator::FormCreate() {
    InputVal1.clear();
    InputVal2.clear();
    LastResult.clear();
    CalcMode = 0;
    ModeSigns = {u"", u"+", u"-", u"*", u"/"};
    DispFormat = u"#,0.####";
}

std::u16string Calculator::Conv_value(const std::u16string& val) {
    std::u16string& t = CurrentOperand();
    const std::u16string point = Point();
    const std::size_t at = t.find(point);
    if (at != std::u16string::npos && t.size() - at - 1 >= 4) return u"";
    if (val == u"0") return t == u"0" ? u"" : u"0";
    if (val == u"000") {
        if (t == u"0") return u"";
        return t.empty() ? u"0" : u"000";
    }
    if (val == u".") {
        if (at != std::u16string::npos) return u"";
        if (t.empty()) t = u"0";
        return point;
    }
    return val;
}

void Calculator::NumButtonClick(const std::u16string& str) {
    if (CalcMode == 0) {
        display_.SetCalcSpace(u"");
        InputVal1 += str;
        Render(InputVal1);
    } else {
        display_.SetCalcSpace(PendingExpression());
        InputVal2 += str;
        Render(InputVal2);
    }
}

void Calculator::Render(std::u16string& operand) {
    const std::size_t at = operand.find(Point());
    if (at == std::u16string::npos) {
        display_.SetResultDisplay(CurrToPatternText(DispFormat, CurrFromText(operand)));
        return;
    }
    if (operand.size() > at + 5) operand.resize(at + 5);  // keep four decimals
    const std::u16string shown =
        CurrToPatternText(DispFormat, CurrFromText(operand.substr(0, at))) + operand.substr(at);
    display_.SetResultDisplay(shown);
}

void Calculator::EntryKey(std::u16string_view keyText) {
    NumButtonClick(Conv_value(std::u16string(keyText)));
}

void Calculator::DeleteLast() {
    std::u16string& operand = CurrentOperand();
    if (!operand.empty()) operand.pop_back();
    if (operand.empty()) {
        display_.SetResultDisplay(u"");
    } else {
        NumButtonClick(u"");
    }
}

void Calculator::ClearOperand() {
    CurrentOperand().clear();
    display_.SetResultDisplay(u"");
}

void Calculator::ClearAll() {
    InputVal1.clear();
    InputVal2.clear();
    CalcMode = 0;
    LastResult.clear();
    display_.SetCalcSpace(u"");
    display_.SetResultDisplay(u"");
}

void Calculator::OperatorKey(int code) {
    // A pending calculation is combined by the operator that was pending, as on any desk
    // calculator; the new one is recorded first so that a fault leaves it pending.
    const int pending = CalcMode;
    CalcMode = code;
    if (InputVal1.empty()) {
        if (!display_.ResultDisplayText().empty()) {
            InputVal1 = LastResult;
            display_.SetResultDisplay(u"");
        } else {
            InputVal1 = u"0";
        }
    } else if (!InputVal2.empty()) {
        InputVal1 = CurrToPlainText(CalcResult(InputVal1, pending, InputVal2));
        display_.SetResultDisplay(u"");
        InputVal2.clear();
    } else {
        InputVal1 = CurrToGeneralText(CurrFromText(InputVal1));
        display_.SetResultDisplay(InputVal1);
    }
    LastResult.clear();
    display_.SetCalcSpace(PendingExpression());
}

Currency Calculator::CalcResult(const std::u16string& val1, int mode,
                                const std::u16string& val2) {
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
    if (CalcMode == 0) {
        if (InputVal1.empty()) InputVal1 = u"0";
        r = CurrFromText(InputVal1);
        display_.SetCalcSpace(InputVal1 + u" = ");
    } else {
        if (InputVal2.empty()) {
            InputVal2 = InputVal1;  // 5 + = is 5 + 5
        } else {
            InputVal2 = CurrToGeneralText(CurrFromText(InputVal2));
        }
        r = CalcResult(InputVal1, CalcMode, InputVal2);
        display_.SetCalcSpace(PendingExpression() + u" " + InputVal2 + u" = ");
    }
    LastResult = CurrToPlainText(r);
    display_.SetResultDisplay(CurrToPatternText(DispFormat, r));
    InputVal1.clear();
    CalcMode = 0;
    InputVal2.clear();
}

std::u16string Calculator::PendingExpression() const {
    return InputVal1 + u" " + ModeSigns[static_cast<std::size_t>(CalcMode)];
}

}  // namespace morvel
