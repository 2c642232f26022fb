#pragma once
// The device's limits on a project.

#include <cstdint>

constexpr uint32_t MAX_PROGRAMS = 65535;
constexpr uint32_t MAX_SETPOINTS = 256;
constexpr uint32_t MAX_PROJECT_SIZE = 125952; // 0x1EC00, the device's project memory
constexpr uint32_t MAX_CHANNELS = 32;
constexpr uint32_t MAX_SPEEDCOMP_OUTPUTS = 16;
constexpr uint32_t MAX_DEBOUNCE_INPUTS = 16;
constexpr uint32_t MAX_MODZ_INPUTS = 3;
constexpr uint32_t MAX_PROGRAM_NAME = 31;
constexpr uint32_t MAX_PASSWORD = 16;
constexpr uint32_t MIN_SCALE_FACTOR = 1;
constexpr uint32_t MAX_SCALE_FACTOR = 4096;
constexpr int MAX_SPEEDCOMP_VALUE = 4095;
constexpr uint32_t MAX_RPM = 1023;
constexpr uint32_t MAX_TIME_OFF = 4095;
constexpr uint32_t MAX_PROGRAM_NUMBER = 65535;

// Sizes of the device images.
constexpr uint32_t SYSATTR_IMAGE_SIZE = 108;
constexpr uint32_t SETPOINT_RECORD_NARROW = 5; // channel, 16-bit on, 16-bit off
constexpr uint32_t SETPOINT_RECORD_WIDE = 9;   // channel, 32-bit on, 32-bit off
constexpr uint32_t SETPOINT_ENTRY_NARROW = 6;  // dwell-type byte + narrow record
constexpr uint32_t SETPOINT_ENTRY_WIDE = 10;   // dwell-type byte + wide record
constexpr uint32_t PROGRAM_BLOCK_MAX_PAYLOAD = 219;
constexpr uint32_t PROGRAM_BLOCK_HEADER = 3; // sequence, flags, setpoint count
