#!/usr/bin/env bash
# Two keyboard layouts, the second one in force when the saver starts: the password is typed with
# the second, as on the desktop, whichever order the layouts come in.
source "$(dirname "$0")/common.sh"
typing_setup
lock_switch true

# Cyrillic, with us as the first layout and ru in force.
setxkbmap -layout us,ru
keys --group 2
# п а р о л ь 1
word=(AC05 AC04 AC06 AC07 AC08 AB07 AE01)
expect_reading "пароль1" "${word[@]}"
password_is "пароль1"
start_saver
expect_held "at the start"
unlock_with_keys "${word[@]}"

# The other way round: ru first, us in force; the desktop types Latin letters and a slash.
setxkbmap -layout ru,us
keys --group 2
word=(AD10 AC01 AD04 AD09 AC09 AB10)
expect_reading "parol/" "${word[@]}"
password_is "parol/"
start_saver
unlock_with_keys "${word[@]}"
lock_pass
