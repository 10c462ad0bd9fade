// A line comment
/* A block
   comment */
function hello(name) {
  const a = "double \"quoted\"";
  const b = 'single \'quoted\'';
  let n = 42; // tail
  return a + b + "// not a comment" + n;
}
