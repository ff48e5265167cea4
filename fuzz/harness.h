// Shared set-up of the fuzz harnesses: a private working directory and a silent standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace varnel::fuzz {

// Enters a fresh temporary directory and sends standard output to /dev/null (once per process).
void enterSandbox();
void writeBytes(const char* path, const uint8_t* data, size_t size);
void writeText(const char* path, const std::string& text);

}  // namespace varnel::fuzz
