// Registry of named, typed engine parameters that a front end can list and
// set by name. Names are looked up without regard to case.
#pragma once

#include <map>
#include <memory>
#include <string>

class Parameters {
public:
    // Type codes, numbered as the option list of the UCI front end uses them.
    enum ParamType { Check = 0, Spin = 1, Combo = 2, Button = 3, String = 4 };

    // Base of every parameter kind. A kind overrides the operations that
    // apply to it; the base versions must not be called.
    class ParamBase {
    public:
        std::string name;  // as registered, case kept
        int type;          // a ParamType
        bool visible;      // listed in the UCI option list

        ParamBase(const std::string& paramName, int paramType, bool listed)
            : name(paramName), type(paramType), visible(listed) {}

        virtual bool boolValue() const;
        virtual int intValue() const;
        virtual std::string stringValue() const;
        virtual void assign(const std::string& text);
        virtual ~ParamBase() = default;
    };

    // An integer parameter with a range; values outside it are ignored.
    class SpinParam : public ParamBase {
    public:
        int minValue;
        int maxValue;
        int value;
        int defaultValue;

        SpinParam(const std::string& paramName, bool listed, int low, int high, int initial);

        int intValue() const override { return value; }
        // Takes the text's integer when it lies in the range; anything else
        // leaves the value as it was.
        void assign(const std::string& text) override;
    };

    // By lower-cased name, in ascending byte order.
    std::map<std::string, std::shared_ptr<ParamBase>> byName;

    // The process-wide registry, made on first use with its built-in
    // parameters.
    static Parameters& getRegistry();

    // Registers p under its lower-cased name, replacing any parameter whose
    // name differs from it only in case.
    void registerParam(std::shared_ptr<ParamBase> p);

private:
    Parameters();
};
