#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

// The bytes of one save file: an MS-NRBF stream holding one value as its root object.
// A number or a boolean is a boxed system class ("System.Int32", "System.Single",
// "System.Boolean" with the one member "m_value"); a text is a BinaryObjectString.
std::vector<uint8_t> EncodeSaveStream(int32_t value);
std::vector<uint8_t> EncodeSaveStream(float value);
std::vector<uint8_t> EncodeSaveStream(bool value);
std::vector<uint8_t> EncodeSaveStream(const std::string& value);
// The same bytes into `out`, replacing what it held; no allocation once it has the room.
void EncodeSaveStream(int32_t value, std::vector<uint8_t>& out);
void EncodeSaveStream(float value, std::vector<uint8_t>& out);
void EncodeSaveStream(bool value, std::vector<uint8_t>& out);
void EncodeSaveStream(const std::string& value, std::vector<uint8_t>& out);

// Parses a whole file. True and `out` set only when the bytes are exactly one well-formed
// stream whose root is a value of that type; `out` is left alone otherwise.
bool DecodeSaveStream(const uint8_t* data, size_t size, int32_t& out);
bool DecodeSaveStream(const uint8_t* data, size_t size, float& out);
bool DecodeSaveStream(const uint8_t* data, size_t size, bool& out);
bool DecodeSaveStream(const uint8_t* data, size_t size, std::string& out);

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF): the only text a
// BinaryObjectString may hold.
bool IsValidUtf8(const std::string& text);

}  // namespace game
