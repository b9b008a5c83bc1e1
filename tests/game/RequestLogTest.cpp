// The request log's redaction at its edges: where blanking stops, what an account request
// keeps, and numbers written back as they always were.
#include "GameFixture.h"
#include "MySocket.h"
#include "PlayerState.h"

class RequestLogTest : public GameTest {};

TEST_F(RequestLogTest, RedactionKeepsItsShapeAtTheEdges) {
    // Session values that are easy to find in a line. One row below uses the value of global_sin
    // as a member name inside "p": since "p" is blanked whole, the rest of that line may still be
    // logged.
    global_UserKey.setString("UK-OWN-1");
    global_sin.setString("SIN-5512");
    global_ln.setString("LN-9090");
    struct Case {
        const char* what;
        const char* line;
        const char* logged;
    } cases[] = {
        {"an account request blanks whole values", R"([{"c":"l","u":{"x":"y"},"l":[1,{"c":"q"}]}])",
         R"([{"c":"l","u":"","l":""}])"},
        {"its command is kept as it is, in nested lists too", R"([[{"c":{"a":"kept"},"p":"pw"}],"leaf"])",
         R"([[{"c":{"a":"kept"},"p":""}],"leaf"])"},
        {"a name inside a blanked member does not hide the line", R"([{"k":"ml","c":"x","p":{"SIN-5512":1}}])",
         R"([{"k":"ml","c":"x","p":""}])"},
        {"a secret member deep down", R"([{"k":"ml","c":"x","a":[{"uk":[1,{"b":2}],"v":"ok"}]}])",
         R"([{"k":"ml","c":"x","a":[{"uk":"","v":"ok"}]}])"},
        {"numbers as they were written back", R"([{"k":"ml","c":"x","f":1.50,"z":-0,"e":1e2,"b":true,"n":null}])",
         R"([{"k":"ml","c":"x","f":1.5,"z":0,"e":100.0,"b":true,"n":null}])"},
        {"escapes as they were", R"([{"k":"ml","c":"x","t":"a\u0001\"\/中"}])", "[{\"k\":\"ml\",\"c\":\"x\",\"t\":\"a\\u0001\\\"/中\"}]"},
        {"a bare text", R"("text")", "(6 bytes, not JSON)"},
        {"too deep", "[[[[", "(4 bytes, not JSON)"},
    };
    // Blanking replaces a value of any shape with an empty text and keeps the member's name and
    // place. A line that is no list or object is reduced to its length: "text" with its quotes
    // makes 6 bytes, "[[[[" makes 4.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(redactRequestForLog(c.line), c.logged);
    }
}
