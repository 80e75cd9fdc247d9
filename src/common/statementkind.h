#pragma once
// The runtime's interaction statements by the numbers their window states have always had: the
// top of a form window's statement stack, a context's type, what a menu asks of its form and the
// type-ahead of the main frame. NoState: no statement runs.
namespace Nwt {

enum StatementKind : int { NoState = 0, Menu = 1, Input = 2, Construct = 3, DisplayArray = 4, InputArray = 5 };

} // namespace Nwt
