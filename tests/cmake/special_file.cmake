# Reads of FIFOs and devices: a hang is what a fault looks like there, so the test has a time
# limit instead of a measured time. FIFOs are made with mkfifo, which Windows does not have.
if(WIN32)
  set_target_properties(special_file_test PROPERTIES EXCLUDE_FROM_ALL TRUE)
  set_tests_properties(special_file_test PROPERTIES DISABLED TRUE)
else()
  set_tests_properties(special_file_test PROPERTIES TIMEOUT 60)
endif()
