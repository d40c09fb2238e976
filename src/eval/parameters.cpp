/*
 * Builds the parameter registry on first access, its constructor filling it through the same
 * registration call that later callers use; text assigned to a spin parameter is parsed and
 * range-checked before it replaces the value.
 */
#include "eval/parameters.h"

#include <utility>

#include "chess/types.h"
#include "chess/util.h"

bool Parameters::ParamBase::boolValue() const {
    VELTRIN_ASSERT(false);
    return false;
}

int Parameters::ParamBase::intValue() const {
    VELTRIN_ASSERT(false);
    return 0;
}

std::string Parameters::ParamBase::stringValue() const {
    VELTRIN_ASSERT(false);
    return "";
}

void Parameters::ParamBase::assign(const std::string& /*text*/) {
    VELTRIN_ASSERT(false);
}

Parameters::SpinParam::SpinParam(const std::string& paramName, bool listed, int low, int high, int initial)
    : ParamBase(paramName, Spin, listed), minValue(low), maxValue(high), value(initial), defaultValue(initial) {}

// Both bounds are inclusive: with a range of -200 to 200, 200 is stored, while 201 is dropped with
// no signal to the caller.
void Parameters::SpinParam::assign(const std::string& text) {
    int v = 0;
    if (parseInt(text, v) && v >= minValue && v <= maxValue)
        value = v;
}

Parameters::Parameters() {
    // Piece-value parameters, hidden from the option list; nothing reads them.
    for (const char* name : {"qV", "rV", "bV", "nV", "pV"})
        registerParam(std::make_shared<SpinParam>(name, false, -200, 200, 0));
}

Parameters& Parameters::getRegistry() {
    static Parameters registry;
    return registry;
}

void Parameters::registerParam(std::shared_ptr<ParamBase> p) {
    // p must not be null. The key is built first, since the move below leaves p empty.
    const std::string key = toLower(p->name);
    byName[key] = std::move(p);
}
