// SPDX-License-Identifier: MIT
#pragma once
// The calculator: its state, operand entry, the operator keys and evaluation.
//
// Operands are texts exactly as typed; they become Currency only to be rendered or
// computed. A fault (EConvertError, EZeroDivide, EInvalidOp) leaves the operation at the
// step that raised it, with everything before that step done and nothing undone; the error
// goes on to the caller. The two display lines are reached only through CalcDisplay.
//
//   Calculator c(display);
//   c.FormCreate();
//   for (Key k : {Key::Digit1, Key::Digit2, Key::Plus, Key::Digit3, Key::Equals}) c.Press(k);
//   // CalcSpace "12 + 3 = ", ResultDisplay "15", State().LastResult "15"
#include <array>
#include <cstdint>
#include <string>

#include "calc_display.h"
#include "currency.h"
#include "key_table.h"

namespace morvel {

struct CalculatorState {
    std::u16string InputVal1;
    std::u16string InputVal2;
    std::u16string LastResult;
    std::int32_t CalcMode = 0;                // 0 none, 1 "+", 2 "-", 3 "*", 4 "/"
    std::array<std::u16string, 5> ModeSigns;  // 1..4 used
    std::u16string DispFormat;
};

class Calculator {
public:
    explicit Calculator(CalcDisplay& display) : display_(display) {}

    // Puts the state into its initial form; the lines are left as they are.
    void FormCreate();
    // Runs what the key table binds to the key. StayOnTop and None do nothing here.
    void Press(Key key);
    // val1 and val2 converted and combined by mode 1..4 (val1 converted first); any other
    // mode gives 0 without converting either.
    Currency CalcResult(const std::u16string& val1, int mode, const std::u16string& val2) const;

    const CalculatorState& State() const { return s_; }

private:
    // The key filter: what to append to the current operand, or empty text to refuse.
    // For "." it may first put "0" into an empty operand.
    std::u16string Conv_value(const std::u16string& val);
    void NumButtonClick(const std::u16string& str);
    void EntryKey(std::u16string_view keyText);  // Conv_value, then NumButtonClick
    void DeleteLast();                           // "←"
    void ClearOperand();                         // "C"
    void ClearAll();                             // "AC"
    void OperatorKey(int code);                  // "+" 1, "-" 2, "*" 3, "/" 4
    void Equals();                               // "="
    std::u16string& CurrentOperand() { return s_.CalcMode == 0 ? s_.InputVal1 : s_.InputVal2; }
    void Render(std::u16string& operand);
    std::u16string PendingExpression() const;

    CalculatorState s_;
    CalcDisplay& display_;
};

}  // namespace morvel
