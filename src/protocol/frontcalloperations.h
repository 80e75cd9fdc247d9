#pragma once
// The workstation functions that front calls reach. ScreenHandler implements them; tests record
// the calls. Every operation has a default that does nothing, so a screen handler only overrides
// what it offers.
class FrontCallOperations {
public:
    virtual ~FrontCallOperations() = default;
};
