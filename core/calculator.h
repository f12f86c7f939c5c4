#pragma once
// The calculator: its state, operand entry, the operator keys and evaluation.
//
// Operands are texts exactly as typed; they become Currency only to be rendered or
// computed. A fault (EConvertError, EZeroDivide, EInvalidOp) leaves the operation at the
// step that raised it, with everything before that step done and nothing undone; the error
// goes on to the caller. The two display lines are reached only through CalcDisplay.
#include <array>
#include <cstdint>
#include <string>

#include "calc_display.h"
#include "currency.h"
#include "key_table.h"

namespace morvel {

class Calculator {
public:
    explicit Calculator(CalcDisplay& display) : display_(display) {}

    // Runs what the key table binds to the key. StayOnTop and Help do nothing here.
    void Press(Key key);

    void FormCreate();
    // The key filter: what to append to the current operand, or empty text to refuse.
    // For "." it may first put "0" into an empty operand.
    std::u16string Conv_value(const std::u16string& val);
    void NumButtonClick(const std::u16string& str);
    void EntryKey(std::u16string_view keyText);  // Conv_value, then NumButtonClick
    void DeleteLast();                           // "←"
    void ClearOperand();                         // "C"
    void ClearAll();                             // "AC"
    void OperatorKey(int code);                  // "+" 1, "-" 2, "*" 3, "/" 4
    Currency CalcResult(const std::u16string& val1, int mode, const std::u16string& val2);
    void Equals();                               // "="

    std::u16string InputVal1;
    std::u16string InputVal2;
    std::u16string LastResult;
    std::int32_t CalcMode = 0;
    std::array<std::u16string, 5> ModeSigns;  // 1..4 used
    std::u16string DispFormat;

private:
    std::u16string& CurrentOperand() { return CalcMode == 0 ? InputVal1 : InputVal2; }
    void Render(std::u16string& operand);
    std::u16string PendingExpression() const;

    CalcDisplay& display_;
};

}  // namespace morvel
