-- A line comment
/* A block
   comment */
select name, 42 from customers
where city = 'Helsinki' and note = 'it''s -- not a comment'
order by name; -- tail
