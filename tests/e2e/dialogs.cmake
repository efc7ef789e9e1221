# End-to-end tests of the settings run under Xvfb: displays :100 to :109 belong to these scripts.
vorel_e2e_test(dialogs esc_writes_defaults 100 esc_writes_defaults.sh)
vorel_e2e_test(dialogs enter_stores_speed 101 enter_stores_speed.sh)
vorel_e2e_test(dialogs help_window 102 help_window.sh)
vorel_e2e_test(dialogs write_failure 105 write_failure.sh)
vorel_e2e_test(dialogs safe_writes 106 safe_writes.sh SKIP_RETURN_CODE 77)
