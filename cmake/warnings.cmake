# One set of warnings for every Keltarn target, on g++ (host and mingw) and clang.
function(keltarn_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wformat=2 -Wimplicit-fallthrough -Wsuggest-override
    -Wshadow -Wold-style-cast -Wcast-qual -Wconversion -Wno-sign-conversion)
endfunction()
