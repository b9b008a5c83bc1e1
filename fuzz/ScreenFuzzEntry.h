#pragma once
// One fuzz input taken as a screen and the replies its exchanges get:
//
//     <screen name>\n<reply 1>\n~~\n<reply 2>\n~~\n...
//
// The named screen (FuzzScreens.cpp; a first line that names none picks one by its first
// byte, and BM_FUZZ_SCREEN=<name> in the environment pins one) is built over the package and
// runs on the virtual clock; every request it sends goes through the real client to a
// loopback responder that answers with the next reply, and with nothing once they are used
// up; a reply of exactly "!reset" resets the connection. Every exchange must end, with a
// reply or without, and leave no busy indicator up. Shared by the libFuzzer target and the
// test that replays the seeds.
#include <cstddef>
#include <cstdint>

int bmFuzzScreen(const uint8_t* data, size_t size);
