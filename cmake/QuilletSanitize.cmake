option(QUILLET_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# Every target, our libraries and tests alike, so a finding anywhere stops the run that made it.
if(QUILLET_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers' instrumentation makes GCC's flow analysis report uninitialised values inside the
  # standard library (std::regex, std::function) that are not there.
  add_compile_options(-Wno-maybe-uninitialized)
endif()
