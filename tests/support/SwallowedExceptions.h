// Every test fails when the engine caught and logged an exception while it ran: a component that throws
// in the middle of a played test would otherwise pass unless an assertion happened to see its effect.
// A test that throws on purpose says so first.
#pragma once

namespace dogbed::testing {

// The running test means its engine to catch exceptions: they are logged and do not fail it.
void ExpectSwallowedExceptions();

// Installs the check for every test of the program; called once from main.
void FailTestsOnSwallowedExceptions();

}  // namespace dogbed::testing
