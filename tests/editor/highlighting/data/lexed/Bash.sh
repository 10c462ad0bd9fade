# A line comment
hello() {
  echo "Hello, World"  # tail
  echo 'single # not a comment'
  local n=42
  return 0
}
