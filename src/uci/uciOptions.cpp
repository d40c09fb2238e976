/*
 * Describes the engine's own options as rows of data, each holding a default, a range and pointers
 * to the EngineControl members it drives. The same rows produce the "uci" reply, set the defaults
 * during engine construction and carry out "setoption", so a new option needs only a row and a
 * field.
 */
#include "uci/uciOptions.h"

#include "chess/util.h"
#include "uci/engineControl.h"

const std::vector<UciOption>& uciOptions() {
    using E = EngineControl;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. A row with no member pointers, such as UCI_EngineAbout, is advertised, but
    // assigning to it does nothing.
    static const std::vector<UciOption> options = {
        {"Hash", UciOption::SPIN, HASH_DEFAULT_MB, HASH_MIN_MB, HASH_MAX_MB, &E::optHashMB, nullptr, &E::resizeHashTable},
        {"OwnBook", UciOption::CHECK, 0, 0, 0, nullptr, &E::optOwnBook, nullptr},
        {"Ponder", UciOption::CHECK, 1, 0, 0, nullptr, &E::optPonder, nullptr},
        {"UCI_AnalyseMode", UciOption::CHECK, 0, 0, 0, nullptr, &E::optAnalyseMode, nullptr},
        {"UCI_EngineAbout", UciOption::STRING, 0, 0, 0, nullptr, nullptr, nullptr},
        {"Strength", UciOption::SPIN, Search::FULL_STRENGTH, 0, Search::FULL_STRENGTH, &E::optStrength, nullptr,
         nullptr},
    };
    return options;
}

std::string UciOption::uciLine(const std::string& text) const {
    const std::string head = std::string("option name ") + name + " type ";
    switch (type) {
    case CHECK: return head + "check default " + (defaultValue ? "true" : "false");
    case SPIN:
        return head + "spin default " + std::to_string(defaultValue) + " min " + std::to_string(minValue) + " max " +
               std::to_string(maxValue);
    case STRING: return head + "string default " + text;
    }
    // Reached only if type holds a value outside the enum.
    return head;
}

void UciOption::assign(EngineControl& engine, const std::string& value) const {
    if (spinField)
        parseInt(value, engine.*spinField);
    if (checkField)
        engine.*checkField = value == "true";
    // Runs after the field is stored because the handler reads it: Hash 64 first sets optHashMB,
    // then resizeHashTable tries 2^22 entries of 16 bytes.
    if (onChange)
        (engine.*onChange)();
}

// Leaves onChange alone; the EngineControl constructor sizes the table itself once all defaults
// are in.
void UciOption::applyDefault(EngineControl& engine) const {
    if (spinField)
        engine.*spinField = defaultValue;
    if (checkField)
        engine.*checkField = defaultValue != 0;
}
