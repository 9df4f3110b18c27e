#include "vyn/components/engine_errors.h"

namespace vyn {

EVDBEngineError::EVDBEngineError(int32_t code, const std::string& text)
    : std::runtime_error("Derededi Vevude Error # " + std::to_string(code) + " " + Vdbmain::ResultCodeText(code, text)),
      m_code(code) {}

namespace Vdbmain {

std::string ResultCodeText(int32_t code, const std::string& text) {
    switch (code) {
        case -1:
            return "Error adding record";
        case -2:
            return "Error updating record";
        case -3:
            return "Error deleting record";
        case -4:
            return "Error updating record - record was modified by other process";
        case -5:
            return "Error deleting record - record was modified by other process";
        case -6:
            return "Error updating record - record was deleted by other process";
        case -7:
            return "Error deleting record - record was deleted by other process";
        case -8:
            return text;
        case -9:
            return "Cannot update record in temporary mode";
        case -10:
            return "Cannot delete record in temporary mode";
        case -11:
            return "Cannot cancel operation in temporary mode";
        case -12:
            return "Record is locked";
        case -13:
            return "Table is locked";
        default:
            return {};
    }
}

void DbiError(int32_t code, const std::string& text) { throw EVDBEngineError(code, text); }

void Check(int32_t code, const std::string& text) {
    if (code != 0) DbiError(code, text);
}

}  // namespace Vdbmain
}  // namespace vyn
