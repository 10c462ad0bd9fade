// A line comment
/* A block
   comment */
fn main() {
    let s = "Hello, \"World\""; // tail
    let c = 'x';
    let n = 42 /* inner */ + 1;
    println!("{}", s);
}
