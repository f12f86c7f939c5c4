// SPDX-License-Identifier: MIT
#pragma once
// Key scripts from a fresh calculator and the state each leaves, shared by the core's tests
// and the window's, which press the same keys through real clicks.
// Columns: name, keys, InputVal1, InputVal2, LastResult, CalcMode, CalcSpace, ResultDisplay,
// then the class of the last key's error and the text an EConvertError quotes.
#include <string>
#include <vector>

namespace morvel::test {

// Holds expected outcomes as data: a row pairs a script with the texts, the mode and the error it
// must leave. The rows are grouped by topic, kScriptTables gathers the groups under their names,
// and ExpectedMessage builds the full message from a row's error class and quoted text. Rows
// without a settings token expect "." as decimal and "," as group separator. A script with such a
// token changes the settings in force and does not put them back, so whoever runs the rows has to
// set or restore them around each one.
struct ScriptRow {
    const char* name;
    std::u16string keys;
    std::u16string InputVal1;
    std::u16string InputVal2;
    std::u16string LastResult;
    // 0 while no operator is pending; in the rows + gives 1, - gives 2, * gives 3 and / gives 4.
    int CalcMode;
    std::u16string CalcSpace;
    std::u16string ResultDisplay;
    // Null when the last key raised nothing, even if an earlier one did: 8 / 0 = C = faults at the
    // first = but its row has no error.
    const char* error = nullptr;  // class of the last key's error
    std::u16string quoted = {};   // EConvertError: the text its message quotes
};

inline const std::vector<ScriptRow> kEntryRows{
    ScriptRow{"zero_five", u"0 5", u"05", u"", u"", 0, u"", u"5"},
    ScriptRow{"second_zero_refused", u"0 0", u"0", u"", u"", 0, u"", u"0"},
    ScriptRow{"triple_zero_on_empty", u"000", u"0", u"", u"", 0, u"", u"0"},
    ScriptRow{"triple_zero_then_five", u"000 5", u"05", u"", u"", 0, u"", u"5"},
    ScriptRow{"triple_zero_after_zero_refused", u"0 000", u"0", u"", u"", 0, u"", u"0"},
    ScriptRow{"five_thousand", u"5 000", u"5000", u"", u"", 0, u"", u"5,000"},
    ScriptRow{"point_on_empty", u".", u"0.", u"", u"", 0, u"", u"0."},
    ScriptRow{"second_point_refused", u". .", u"0.", u"", u"", 0, u"", u"0."},
    ScriptRow{"decimal_stop", u"1 . 2 3 4 5 6", u"1.2345", u"", u"", 0, u"", u"1.2345"},
    ScriptRow{"triple_zero_in_fraction", u"1 . 2 000", u"1.2000", u"", u"", 0, u"", u"1.2000"},
    ScriptRow{"cut_to_four_decimals", u"1 . 2 3 000", u"1.2300", u"", u"", 0, u"", u"1.2300"},
    ScriptRow{"grouped", u"1 2 3 4 5 6 7", u"1234567", u"", u"", 0, u"", u"1,234,567"},
    ScriptRow{"fraction_as_typed", u"1 2 3 4 . 5 0", u"1234.50", u"", u"", 0, u"", u"1,234.50"},
    ScriptRow{"backspace", u"1 2 ←", u"1", u"", u"", 0, u"", u"1"},
    ScriptRow{"backspace_to_empty", u"1 . ← ←", u"", u"", u"", 0, u"", u""},
    ScriptRow{"clear", u"1 . 5 C", u"", u"", u"", 0, u"", u""},
    ScriptRow{"backspace_on_empty", u"←", u"", u"", u"", 0, u"", u""},
    ScriptRow{"stop_refuses_every_key", u"1 . 2 3 4 5 . 0 000 9", u"1.2345", u"", u"", 0, u"",
              u"1.2345"},
    ScriptRow{"point_on_empty_second", u"7 + .", u"7", u"0.", u"", 1, u"7 +", u"0."},
    ScriptRow{"refused_zero_after_result", u"1 2 + 3 = ← 0 0", u"0", u"", u"15", 0, u"", u"0"},
    ScriptRow{"clear_keeps_pending", u"1 2 + 3 C", u"12", u"", u"", 1, u"12 +", u""},
    ScriptRow{"question_mark_does_nothing", u"1 ? 2", u"12", u"", u"", 0, u"", u"12"},
};

// The largest amount is 922337203685477.5807, a 64-bit count of ten-thousandths. A digit that
// takes the integer part past it is still added to InputVal1; then the conversion fails and
// ResultDisplay keeps its earlier text, so one backspace recovers. Typing .5808 raises nothing,
// because only the integer part is converted during entry; the whole text fails later, at the
// operator or at =. By then a failed operator has already set CalcMode, so the = after it copies
// InputVal1 to InputVal2 before failing too.
inline const std::vector<ScriptRow> kEntryFaultsRows{
    ScriptRow{"digit_crossing_the_range", u"9 2 2 3 3 7 2 0 3 6 8 5 4 7 7 8", u"9223372036854778",
              u"", u"", 0, u"", u"922,337,203,685,477", "EConvertError", u"9223372036854778"},
    ScriptRow{"next_digit_fails_with_longer_text", u"9 2 2 3 3 7 2 0 3 6 8 5 4 7 7 8 1",
              u"92233720368547781", u"", u"", 0, u"", u"922,337,203,685,477", "EConvertError",
              u"92233720368547781"},
    ScriptRow{"backspace_recovers", u"9 2 2 3 3 7 2 0 3 6 8 5 4 7 7 8 ←", u"922337203685477", u"",
              u"", 0, u"", u"922,337,203,685,477"},
    ScriptRow{"integer_part_only_is_converted", u"9 2 2 3 3 7 2 0 3 6 8 5 4 7 7 . 5 8 0 8",
              u"922337203685477.5808", u"", u"", 0, u"", u"922,337,203,685,477.5808"},
    ScriptRow{"beyond_range_fails_at_operator", u"9 2 2 3 3 7 2 0 3 6 8 5 4 7 7 . 5 8 0 8 +",
              u"922337203685477.5808", u"", u"", 1, u"", u"922,337,203,685,477.5808",
              "EConvertError", u"922337203685477.5808"},
    ScriptRow{"beyond_range_fails_at_equals", u"9 2 2 3 3 7 2 0 3 6 8 5 4 7 7 . 5 8 0 8 =",
              u"922337203685477.5808", u"", u"", 0, u"", u"922,337,203,685,477.5808",
              "EConvertError", u"922337203685477.5808"},
    ScriptRow{"failed_operator_then_equals_copies", u"9 2 2 3 3 7 2 0 3 6 8 5 4 7 7 . 5 8 0 8 + =",
              u"922337203685477.5808", u"922337203685477.5808", u"", 1, u"",
              u"922,337,203,685,477.5808", "EConvertError", u"922337203685477.5808"},
};

// With no second operand, = uses the first one twice: 5 + = gives 10. An operator after a result
// takes it as first operand and empties LastResult, but only while the result is shown: after ←
// LastResult still holds 15, yet + starts from 0. Operators normalise the operand (1.50 becomes
// 1.5), while = alone shows it as typed. Results are rounded to four decimals, ties to even:
// 0.0003 * 0.5 is 0.00015 and gives 0.0002, 0.0001 * 0.5 is 0.00005 and gives 0. CalcSpace ends in
// a blank after =.
inline const std::vector<ScriptRow> kEvaluationRows{
    ScriptRow{"add", u"1 2 + 3 =", u"", u"", u"15", 0, u"12 + 3 = ", u"15"},
    ScriptRow{"operator_after_result", u"1 2 + 3 = +", u"15", u"", u"", 1, u"15 +", u""},
    ScriptRow{"then_repeat", u"1 2 + 3 = + =", u"", u"", u"30", 0, u"15 + 15 = ", u"30"},
    ScriptRow{"repeat_rule", u"5 + =", u"", u"", u"10", 0, u"5 + 5 = ", u"10"},
    ScriptRow{"repeat_sub", u"5 - =", u"", u"", u"0", 0, u"5 - 5 = ", u"0"},
    ScriptRow{"repeat_mul", u"5 * =", u"", u"", u"25", 0, u"5 * 5 = ", u"25"},
    ScriptRow{"repeat_div", u"5 / =", u"", u"", u"1", 0, u"5 / 5 = ", u"1"},
    ScriptRow{"no_grouping_after_operator", u"1 2 3 4 +", u"1234", u"", u"", 1, u"1234 +", u"1234"},
    ScriptRow{"chained_same_operator", u"1 + 2 +", u"3", u"", u"", 1, u"3 +", u""},
    ScriptRow{"negative_first_operand", u"0 - 3 -", u"-3", u"", u"", 2, u"-3 -", u""},
    ScriptRow{"then_divide_equals", u"0 - 3 - / =", u"", u"", u"1", 0, u"-3 / -3 = ", u"1"},
    ScriptRow{"equals_alone", u"=", u"", u"", u"0", 0, u"0 = ", u"0"},
    ScriptRow{"equals_twice", u"= =", u"", u"", u"0", 0, u"0 = ", u"0"},
    ScriptRow{"operand_shown_as_typed", u"0 5 =", u"", u"", u"5", 0, u"05 = ", u"5"},
    ScriptRow{"fraction_shown_as_typed", u"1 . 5 0 =", u"", u"", u"1.5", 0, u"1.50 = ", u"1.5"},
    ScriptRow{"operand_normalised", u"1 . 5 0 +", u"1.5", u"", u"", 1, u"1.5 +", u"1.5"},
    ScriptRow{"second_normalised", u"1 2 + 0 5 =", u"", u"", u"17", 0, u"12 + 5 = ", u"17"},
    ScriptRow{"second_point_normalised", u"1 2 + . 5 =", u"", u"", u"12.5", 0, u"12 + 0.5 = ",
              u"12.5"},
    ScriptRow{"negative_result", u"9 - 1 2 =", u"", u"", u"-3", 0, u"9 - 12 = ", u"-3"},
    ScriptRow{"two_thirds", u"2 / 3 =", u"", u"", u"0.6667", 0, u"2 / 3 = ", u"0.6667"},
    ScriptRow{"one_eighth", u"1 / 8 =", u"", u"", u"0.125", 0, u"1 / 8 = ", u"0.125"},
    ScriptRow{"half_to_even", u". 0 0 0 3 * . 5 =", u"", u"", u"0.0002", 0, u"0.0003 * 0.5 = ",
              u"0.0002"},
    ScriptRow{"half_to_zero", u". 0 0 0 1 * . 5 =", u"", u"", u"0", 0, u"0.0001 * 0.5 = ", u"0"},
    ScriptRow{"grouped_result", u"1 0 0 0 0 0 0 * 3 =", u"", u"", u"3000000", 0, u"1000000 * 3 = ",
              u"3,000,000"},
    ScriptRow{"operator_on_empty", u"AC +", u"0", u"", u"", 1, u"0 +", u""},
    ScriptRow{"clear_then_repeat", u"1 2 + 3 C =", u"", u"", u"24", 0, u"12 + 12 = ", u"24"},
    ScriptRow{"digit_after_result", u"1 2 + 3 = 7", u"7", u"", u"15", 0, u"", u"7"},
    ScriptRow{"then_operator", u"1 2 + 3 = 7 +", u"7", u"", u"", 1, u"7 +", u"7"},
    ScriptRow{"backspace_after_result", u"1 2 + 3 = ← +", u"0", u"", u"", 1, u"0 +", u""},
    ScriptRow{"clear_after_result", u"1 2 + 3 = C +", u"0", u"", u"", 1, u"0 +", u""},
    ScriptRow{"backspace_after_result_keeps_upper", u"1 2 + 3 = ←", u"", u"", u"15", 0,
              u"12 + 3 = ", u""},
    ScriptRow{"operator_replaces_operator", u"5 + -", u"5", u"", u"", 2, u"5 -", u"5"},
    ScriptRow{"clear_all", u"1 2 + 3 = 4 + 5 AC", u"", u"", u"", 0, u"", u""},
};

// A fault leaves both operands and the operator in place, so a second = raises the same error
// again. C then empties only the second operand, and = repeats the first: 8 / 8 gives 1. Zero by
// zero is EInvalidOp, not EZeroDivide, and so is a product out of range: 100000000 squared is 10
// to the 16th, above the limit of about 9.2 times 10 to the 14th.
inline const std::vector<ScriptRow> kEvaluationFaultsRows{
    ScriptRow{"zero_divide", u"8 / 0 =", u"8", u"0", u"", 4, u"8 /", u"0", "EZeroDivide"},
    ScriptRow{"then_clear_equals", u"8 / 0 = C =", u"", u"", u"1", 0, u"8 / 8 = ", u"1"},
    ScriptRow{"zero_by_zero", u"0 / =", u"0", u"0", u"", 4, u"0 /", u"0", "EInvalidOp"},
    ScriptRow{"again_same_fault", u"8 / 0 = =", u"8", u"0", u"", 4, u"8 /", u"0", "EZeroDivide"},
    ScriptRow{"product_beyond_range", u"1 0 0 0 0 0 0 0 0 * =", u"100000000", u"100000000", u"", 3,
              u"100000000 *", u"100000000", "EInvalidOp"},
    ScriptRow{"fault_after_earlier_result", u"2 + 3 = 8 / 0 =", u"8", u"0", u"", 4, u"8 /", u"0",
              "EZeroDivide"},
};

// The chained combination applies the operator pending before the key; the key just
// pressed is what stays pending, also when the combination fails.
inline const std::vector<ScriptRow> kChainingRows{
    ScriptRow{"pending_operator_applies", u"1 2 + 3 -", u"15", u"", u"", 2, u"15 -", u""},
    ScriptRow{"then_equals", u"1 2 + 3 - 5 =", u"", u"", u"10", 0, u"15 - 5 = ", u"10"},
    ScriptRow{"mul_then_add", u"4 * 2 . 5 +", u"10", u"", u"", 1, u"10 +", u""},
    ScriptRow{"div_then_sub", u"1 / 3 -", u"0.3333", u"", u"", 2, u"0.3333 -", u""},
    ScriptRow{"chained_second_not_normalised", u"1 2 + 0 5 *", u"17", u"", u"", 3, u"17 *", u""},
    ScriptRow{"fault_leaves_new_operator", u"8 / 0 +", u"8", u"0", u"", 1, u"8 /", u"0",
              "EZeroDivide"},
};

// The "." key types the decimal separator in force.
inline const std::vector<ScriptRow> kCommaSeparatorRows{
    ScriptRow{"point_key_types_comma", u"sep, 1 . 5", u"1,5", u"", u"", 0, u"", u"1,5"},
    ScriptRow{"grouped_with_point", u"sep, 1 2 3 4 . 5", u"1234,5", u"", u"", 0, u"", u"1.234,5"},
    ScriptRow{"second_comma_refused", u"sep, . .", u"0,", u"", u"", 0, u"", u"0,"},
    ScriptRow{"decimal_stop", u"sep, 1 . 2 3 4 5 6", u"1,2345", u"", u"", 0, u"", u"1,2345"},
    ScriptRow{"cut_to_four", u"sep, 1 . 2 3 000", u"1,2300", u"", u"", 0, u"", u"1,2300"},
    ScriptRow{"computes", u"sep, 1 . 5 + 2 =", u"", u"", u"3,5", 0, u"1,5 + 2 = ", u"3,5"},
    ScriptRow{"normalised_operand", u"sep, 1 . 5 0 +", u"1,5", u"", u"", 1, u"1,5 +", u"1,5"},
    ScriptRow{"chained", u"sep, 1 . 5 + 1 . 5 *", u"3", u"", u"", 3, u"3 *", u""},
    ScriptRow{"text_typed_before_change_fails", u"1 . 5 sep, +", u"1.5", u"", u"", 1, u"", u"1.5",
              "EConvertError", u"1.5"},
    ScriptRow{"comma_text_fails_after_change_back", u"sep, 1 . 5 sep. =", u"1,5", u"", u"", 0, u"",
              u"1,5", "EConvertError", u"1,5"},
};

// Where both operands fail to convert, the order of the conversions decides what the message
// quotes: the chained combination converts InputVal1 first; "=" normalises InputVal2 before
// it converts either for the operation.
inline const std::vector<ScriptRow> kConversionOrderRows{
    ScriptRow{"chained_quotes_first_operand", u"1 . 5 + 2 . 5 sep, -", u"1.5", u"2.5", u"", 2,
              u"1.5 +", u"2.5", "EConvertError", u"1.5"},
    ScriptRow{"chained_quotes_first_operand_comma", u"sep, 1 . 5 + 2 . 5 sep. *", u"1,5", u"2,5",
              u"", 3, u"1,5 +", u"2,5", "EConvertError", u"1,5"},
    ScriptRow{"equals_normalises_second_first", u"1 . 5 + 2 . 5 sep, =", u"1.5", u"2.5", u"", 1,
              u"1.5 +", u"2.5", "EConvertError", u"2.5"},
    ScriptRow{"equals_then_first_operand", u"1 . 5 + 2 sep, =", u"1.5", u"2", u"", 1, u"1.5 +",
              u"2", "EConvertError", u"1.5"},
};

// Every table once, under the name its rows are reported by.
struct ScriptTable {
    const char* name;
    // A reference, not a copy: the vector must outlive the table, as the namespace-level ones here
    // do.
    const std::vector<ScriptRow>& rows;
};

// A new vector of rows needs an entry here, or code that walks this list passes it by. Row names
// are unique only within a table: decimal_stop occurs in Entry and in CommaSeparator.
inline const std::vector<ScriptTable> kScriptTables{
    {"Entry", kEntryRows},
    {"EntryFaults", kEntryFaultsRows},
    {"Evaluation", kEvaluationRows},
    {"EvaluationFaults", kEvaluationFaultsRows},
    {"Chaining", kChainingRows},
    {"CommaSeparator", kCommaSeparatorRows},
    {"ConversionOrder", kConversionOrderRows},
};

// The message a row's error carries.
inline std::u16string ExpectedMessage(const ScriptRow& r) {
    // A std::string must not be built from a null pointer, so a row without an error becomes the
    // empty class and ends at the empty message.
    const std::string cls = r.error ? r.error : "";
    if (cls == "EConvertError") return u"'" + r.quoted + u"' は浮動小数点数ではありません";
    if (cls == "EZeroDivide") return u"0 による浮動小数点数除算";
    if (cls == "EInvalidOp") return u"不正な浮動小数点数演算命令";
    // A class not matched above also ends here, so a new error class needs its own line.
    return u"";
}

}  // namespace morvel::test
