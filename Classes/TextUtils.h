#pragma once
// Cutting the server's separator-joined strings, name checks and Base64.
#include "Containers.h"
#include <string>
#include <vector>

// Appends the pieces of text between separators: n separators give n + 1 pieces, empty
// ones included ("a|b|" gives a, b and ""); an empty text gives none. The engine-string
// pieces are autoreleased: retain one to keep it past the current frame.
void myCutString(const std::string& text, char sep, std::vector<eng::String*>& out);
void myCutString(const eng::String* text, char sep, std::vector<eng::String*>& out);
// The same without the empty piece after a trailing separator ("a|b|" gives a and b).
void myCutString(const std::string& text, char sep, std::vector<std::string>& out);
void myCutString(const eng::String* text, char sep, std::vector<std::string>& out);

// The pieces between delimiters: an empty text gives one empty piece, a trailing
// delimiter a trailing empty piece. An empty delimiter gives the whole text.
std::vector<std::string> split(const std::string& text, const std::string& delim);

// A badge code of up to six digits, zero-padded on the left to six: appends the numbers of
// its three digit pairs, each minus 1 ("010203" gives 0, 1, 2); a pair that is no number
// counts as "00". Only the first six characters are read.
void myLogoCut(const std::string& code, std::vector<eng::String*>& out);
void myLogoCut(const eng::String* code, std::vector<eng::String*>& out);

// Replaces the three characters at each '<' (searched after the previous replacement):
// the first by `first`, every later one by `further`. Returns a new autoreleased string.
eng::String* myReplaceString(const std::string& text, const std::string& first, const std::string& further);
eng::String* myReplaceString(const eng::String* text, const std::string& first, const std::string& further);

// 1 when the whole text matches the pattern (ECMAScript syntax), else 0. Patterns are
// compiled once and kept. A null text counts as empty; a null or invalid pattern, or a
// text longer than kMaxValidatedBytes, gives 0.
constexpr size_t kMaxValidatedBytes = 1024;
int ValidateUserNikName(const char* text, const char* pattern);
int ValidateUserNikName(const std::string& text, const std::string& pattern);

std::string setSevers(const std::string& text);
std::string setSeverUdp(const std::string& text);

// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks).
std::string koSaveData(const unsigned char* data, size_t len);
std::string koSaveData(const std::string& data);
// Decodes until the first '=' or the first character outside the alphabet.
std::string koParseData(const std::string& text);
