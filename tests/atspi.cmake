# What a screen reader finds: the program itself under X, on a session bus and
# an accessibility bus of its own, read through libatspi from Python.
add_test(NAME x11_atspi
  COMMAND ${VOXTRA_NEEDS} python3:gi.repository.Atspi:gir1.2-atspi-2.0 --
    ${CMAKE_CURRENT_SOURCE_DIR}/x11/with-x11 ${CMAKE_CURRENT_SOURCE_DIR}/atspi/with-atspi
    /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/atspi/tst_atspi.py
    $<TARGET_FILE:voxtra-tutorial> ${VOXTRA_SDK_DIR})
set_tests_properties(x11_atspi PROPERTIES TIMEOUT 300 LABELS x11)

# What the Orca screen reader says over the program: Debian's Orca with
# speech-dispatcher and its espeak-ng voice on the same private buses, driven
# from the keyboard.
add_test(NAME x11_orca
  COMMAND ${VOXTRA_NEEDS} orca speech-dispatcher
    /usr/lib/speech-dispatcher-modules/sd_espeak-ng:speech-dispatcher-espeak-ng xdotool
    python3:gi.repository.Atspi:gir1.2-atspi-2.0 --
    ${CMAKE_CURRENT_SOURCE_DIR}/x11/with-x11 ${CMAKE_CURRENT_SOURCE_DIR}/atspi/with-atspi
    /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/atspi/tst_orca.py
    $<TARGET_FILE:voxtra-tutorial> ${VOXTRA_SDK_DIR})
set_tests_properties(x11_orca PROPERTIES TIMEOUT 120 LABELS x11)

# Random and malformed calls to every object the program exports on the
# accessibility bus, after the calls that Qt's own adaptor could not take. The
# script's fixed seed sends the same calls in every run; a long run looking for
# new faults passes --seconds S --seed random.
add_test(NAME x11_atspiguard
  COMMAND ${VOXTRA_NEEDS} python3:gi.repository.Gio:python3-gi --
    ${CMAKE_CURRENT_SOURCE_DIR}/x11/with-x11 ${CMAKE_CURRENT_SOURCE_DIR}/atspi/with-atspi
    /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/atspi/tst_atspiguard.py
    $<TARGET_FILE:voxtra-tutorial> ${VOXTRA_SDK_DIR} --calls 20000)
set_tests_properties(x11_atspiguard PROPERTIES TIMEOUT 300 LABELS x11)
