#pragma once

namespace ui {

// The kind of on-screen keyboard a text input asks for (stored; the stand-in keyboard is one).
enum class KeyboardType {
    Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad
};

// The label of the keyboard's return key (stored).
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };

}  // namespace ui
